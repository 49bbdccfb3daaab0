#!/usr/bin/python3
# The container recipe as a fleet runs it: the image of
# dist/fleet/container/Containerfile built with podman on a base made by
# mmdebstrap, four shards of one list as containers at once (seeds 0 to 3,
# no network, each its journal in a mounted results folder), their journals
# merged by the image's own tessarin, and the merged JUnit read by
# junitparser. The list runs a fixture that crashes (built here, mounted
# under a name of this run's own) and xlogo (the suite's stage adds it).
#   container_shards_test.py BUILD_DIR CRASHER_EXE
import json
import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
import podman_rig  # noqa: E402
from junitparser import JUnitXml  # noqa: E402

SHARDS = 4


def write_list(path, commands):
    """A program list as the program reads it: CP1251 text with CR LF."""
    out = f"{len(commands)}\r\n"
    for command in commands:
        out += command + "\r\nAB\r\n\r\n\r\n" + os.path.basename(command) + "\r\n"
    with open(path, "wb") as f:
        f.write(out.encode("cp1251"))


def journal_events(path):
    with open(path, encoding="utf-8") as f:
        return [json.loads(line) for line in f if line.strip()]


def main():
    build_dir, crasher = sys.argv[1], sys.argv[2]
    run_id = f"{os.getpid()}-{int(time.time())}"
    with podman_rig.session(build_dir, run_id, "tessarin-fleet-containers-") as (podman, work):
        podman.ensure_images()

        # What the containers read (mounted read-only) and where they write.
        given = os.path.join(work, "given")
        results = os.path.join(work, "results")
        os.makedirs(given)
        os.makedirs(results)
        os.chmod(results, 0o777)  # the image's user is not root
        crasher_name = "fcr-" + run_id
        shutil.copy(crasher, os.path.join(given, crasher_name))
        xlogo_name = "fxl-" + run_id
        shutil.copy("/usr/bin/xlogo", os.path.join(given, xlogo_name))  # Debian 12's, as the image's
        write_list(os.path.join(given, "L"), ["/given/" + crasher_name, "/given/" + xlogo_name])

        started = time.monotonic()
        shards = []
        for seed in range(SHARDS):
            out = open(os.path.join(work, f"shard{seed}.out"), "w")
            shards.append((seed, out, podman.popen(
                "run", "--rm", "--name", f"tessarin-shard{seed}-{run_id}", "--network", "none",
                "-v", f"{given}:/given:ro", "-v", f"{results}:/results",
                podman_rig.PROGRAMS_IMAGE, "--xvfb", "--list", "/given/L", "--minutes", "1", "--delay", "0",
                "--start", "--quit-at-end",
                "--seed", str(seed), "--journal", f"/results/j{seed}.jsonl", stdout=out)))
        statuses = {}
        for seed, out, shard in shards:
            statuses[seed] = shard.wait(timeout=300)
            out.close()
        took = time.monotonic() - started
        podman_rig.log(f"shards: {SHARDS} one-minute shards at once took {took:.1f} s")
        for seed in range(SHARDS):
            with open(os.path.join(work, f"shard{seed}.out")) as f:
                output = f.read()
            # A crash is a finding: status 3, and nothing else is wrong.
            assert statuses[seed] == 3, f"shard {seed} ended with {statuses[seed]}:\n{output}"

        for seed in range(SHARDS):
            events = journal_events(os.path.join(results, f"j{seed}.jsonl"))
            start = events[0]
            assert start["event"] == "start" and start["seed"] == seed, start
            assert any(e["event"] == "end" for e in events), f"shard {seed}'s journal has no end"
            crashes = [e for e in events if e["event"] == "exit" and e.get("signal") == 11]
            assert crashes, f"shard {seed}'s crasher never crashed"

        # The merge, by the image's own tessarin, as a merge job runs it.
        done = podman.run("run", "--rm", "--name", f"tessarin-merge-{run_id}", "--network", "none",
                          "-v", f"{results}:/results", podman_rig.IMAGE,
                          "--from-journal", *[f"/results/j{seed}.jsonl" for seed in range(SHARDS)],
                          "--expect-runs", str(SHARDS),
                          "--junit", "/results/merged.xml", "--html", "/results/merged.html", check=False)
        assert done.returncode == 0, f"the merge ended with {done.returncode}:\n{done.stdout}"

        xml = JUnitXml.fromfile(os.path.join(results, "merged.xml"))
        suites = list(xml)
        assert len(suites) == SHARDS, f"{len(suites)} suites in the merged JUnit"
        keys = [(c.classname, c.name) for suite in suites for c in suite]
        assert len(keys) == len(set(keys)), f"cases of one key in two shards: {keys}"
        for suite in suites:
            failed_cases = [c for c in suite if not c.is_passed and not c.is_skipped]
            assert any(crasher_name in (c.name or "") for c in failed_cases), \
                f"suite {suite.name}: no failed case of the crasher"
        with open(os.path.join(results, "merged.html"), encoding="utf-8") as f:
            assert crasher_name in f.read()
        podman_rig.log(f"merged: {len(suites)} suites")


if __name__ == "__main__":
    main()
