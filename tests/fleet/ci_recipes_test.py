#!/usr/bin/python3
# The CI recipes of dist/fleet/ci/ (GitLab's parallel: and a GitHub matrix)
# and the commands of the Kubernetes Jobs, read as their engines read them
# and run as their jobs would run them, with no CI here: the YAML parsed,
# the shape each engine needs checked (a seed a job from the engine's own
# index, an artifact of its own name a leg, a merge that needs them all
# and expects as many runs as there are jobs, within the engine's limits),
# and each tessarin command line given to the real program. A soak's line
# runs as a dry run of 0 minutes on an X server of its own (--xvfb) with
# the engine's variables set as the engine sets them for two of its jobs;
# the merge's line then reads their journals.
#   ci_recipes_test.py TESSARIN_EXE
import fnmatch
import glob
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

import yaml
from kube_fields import BODY, pod_body  # noqa: E402

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CI = os.path.join(SOURCE_DIR, "dist", "fleet", "ci")
KUBE = os.path.join(SOURCE_DIR, "dist", "fleet", "kubernetes")
GITLAB_PARALLEL_LIMIT = 200
GITHUB_MATRIX_LIMIT = 256

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def tessarin_lines(script):
    """The tessarin command lines of a job's script (a string or a list)."""
    lines = script if isinstance(script, list) else [script]
    return [" ".join(line.split()) for line in lines if line.strip().startswith("tessarin ")]


def option(words, name):
    return words[words.index(name) + 1] if name in words else None


class Runner:
    """Runs a recipe's command line with the real program, in a folder of
    the test's own, as the job's shell would: its variables expanded, its
    globs matched there."""

    def __init__(self, exe, work, run_id):
        self.work = work
        self.exe = os.path.join(work, "tessarin-ci-" + run_id)
        shutil.copy(exe, self.exe)
        # The list every recipe names: one program that is there (a dry
        # run checks that each launch would find its program).
        true_copy = os.path.join(work, "ci-true-" + run_id)
        shutil.copy("/bin/true", true_copy)
        text = f"1\r\n{true_copy}\r\nAB\r\n\r\n\r\n{os.path.basename(true_copy)}\r\n".encode("cp1251")
        for name in ("ci.sps", "programs.sps"):
            with open(os.path.join(work, name), "wb") as f:
                f.write(text)

    def run(self, line, variables, paths=()):
        for name, value in variables.items():
            line = line.replace(name, value)
        for old, new in paths:
            line = line.replace(old, new)
        words = shlex.split(line)
        assert words[0] == "tessarin", line
        args = []
        for w in words[1:]:
            matched = sorted(glob.glob(os.path.join(self.work, w))) if "*" in w else []
            args += [os.path.relpath(m, self.work) for m in matched] or [w]
        if "--start" in args:
            # The run as the job runs it, but cheap: no minutes, nothing launched.
            args[args.index("--minutes") + 1] = "0"
            args.append("--dry-run")
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "XAUTHORITY")}
        done = subprocess.run([self.exe, *args], cwd=self.work, env=env, text=True, timeout=60,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        return done.returncode, done.stdout, args


def check_gitlab(runner):
    with open(os.path.join(CI, "gitlab-ci.yml")) as f:
        config = yaml.safe_load(f)
    soak = config["soak"]
    merge = config["soak-report"]
    parallel = soak["parallel"]
    check(isinstance(parallel, int) and 2 <= parallel <= GITLAB_PARALLEL_LIMIT,
          f"GitLab: parallel: {parallel!r} is not 2 to {GITLAB_PARALLEL_LIMIT}")
    check(merge.get("needs") and merge["needs"][0]["job"] == "soak", "GitLab: the merge does not need the soak")
    check(merge.get("when") == "always", "GitLab: the merge does not run after a failed soak job")
    check(merge["artifacts"]["reports"]["junit"] == "fleet.xml", "GitLab: the merge reports no JUnit")
    check(soak["artifacts"].get("when") == "always", "GitLab: a soak job with a finding keeps no artifacts")
    check(not soak["artifacts"].get("reports"), "GitLab: each soak job reports its own JUnit besides the merge's")
    for job in (soak, merge):
        check(job["image"].get("entrypoint") == [""], "GitLab: an image whose entry point is tessarin needs entrypoint: ['']")
    [run] = tessarin_lines(soak["script"])
    [merge_line] = tessarin_lines(merge["script"])
    words = shlex.split(run)
    check(option(words, "--seed") == "$CI_NODE_INDEX", f"GitLab: the seed is not CI_NODE_INDEX: {run}")
    check(option(shlex.split(merge_line), "--expect-runs") == str(parallel),
          f"GitLab: the merge expects other than parallel's {parallel} runs: {merge_line}")
    # Each job's artifacts are the journal its line writes.
    journal = option(words, "--journal").replace("$CI_NODE_INDEX", "1")
    check(any(fnmatch.fnmatch(journal, p) for p in soak["artifacts"]["paths"]),
          f"GitLab: the journal {journal} is not among the artifacts")
    for index in ("1", "2"):  # CI_NODE_INDEX counts from 1
        status, out, args = runner.run(run, {"$CI_NODE_INDEX": index, "$MINUTES": soak_minutes(config)})
        check(status == 0, f"GitLab: the soak's line ended with {status}: {args}\n{out}")
    status, out, args = runner.run(merge_line, {})
    merged = open(os.path.join(runner.work, "fleet.xml"), encoding="utf-8").read() \
        if os.path.exists(os.path.join(runner.work, "fleet.xml")) else ""
    check(status == 0 and merged.count("<testsuite ") == parallel,
          f"GitLab: the merge's line ended with {status}, {merged.count('<testsuite ')} suites "
          f"(2 runs, {parallel - 2} missing): {args}\n{out}")
    check("soak-1" in merged and "soak-2" in merged, "GitLab: the runs' labels are not in the merged JUnit")


def soak_minutes(config):
    return config["variables"]["MINUTES"]


def check_github(runner):
    with open(os.path.join(CI, "github-soak.yml")) as f:
        workflow = yaml.safe_load(f)
    jobs = workflow["jobs"]
    soak, report = jobs["soak"], jobs["report"]
    seeds = soak["strategy"]["matrix"]["seed"]
    check(1 < len(seeds) <= GITHUB_MATRIX_LIMIT, f"GitHub: {len(seeds)} legs, not 2 to {GITHUB_MATRIX_LIMIT}")
    check(soak["strategy"].get("fail-fast") is False, "GitHub: one leg's finding would cancel the others")
    uploads = [s for s in soak["steps"] if s.get("uses", "").startswith("actions/upload-artifact@")]
    check(len(uploads) == 1 and "${{ matrix.seed }}" in uploads[0]["with"]["name"]
          and uploads[0].get("if") == "always()",
          "GitHub: each leg does not upload its artifact by a name of its own, whatever its status")
    check(report.get("needs") == "soak" and report.get("if") == "always()",
          "GitHub: the report does not wait for every leg however it ended")
    downloads = [s for s in report["steps"] if s.get("uses", "").startswith("actions/download-artifact@")]
    check(len(downloads) == 1, "GitHub: the report downloads no artifacts")
    pattern = downloads[0]["with"]["pattern"]
    for seed in seeds:
        name = uploads[0]["with"]["name"].replace("${{ matrix.seed }}", str(seed))
        check(fnmatch.fnmatch(name, pattern), f"GitHub: the artifact {name} is not matched by {pattern}")
    check(downloads[0]["with"].get("merge-multiple") is True, "GitHub: the legs' artifacts are not in one folder")
    [run] = [line for s in soak["steps"] if "run" in s for line in tessarin_lines(s["run"])]
    [merge_line] = [line for s in report["steps"] if "run" in s for line in tessarin_lines(s["run"])]
    check("--seed ${{ matrix.seed }} " in run, f"GitHub: the seed is not the leg's: {run}")
    check(option(shlex.split(merge_line), "--expect-runs") == str(len(seeds)),
          f"GitHub: the merge expects other than the matrix's {len(seeds)} runs: {merge_line}")
    os.makedirs(os.path.join(runner.work, "journals"))
    for seed in seeds[:2]:
        status, out, args = runner.run(run, {"${{ matrix.seed }}": str(seed)})
        check(status == 0, f"GitHub: the soak's line ended with {status}: {args}\n{out}")
        # What download-artifact with merge-multiple puts in one folder.
        shutil.move(os.path.join(runner.work, f"journal-{seed}.jsonl"), os.path.join(runner.work, "journals"))
    status, out, args = runner.run(merge_line, {})
    check(status == 0, f"GitHub: the merge's line ended with {status}: {args}\n{out}")


def check_kubernetes(runner):
    with open(os.path.join(KUBE, "shards-job.yaml")) as f:
        shards = yaml.safe_load(f)
    with open(os.path.join(KUBE, "merge-job.yaml")) as f:
        merge = yaml.safe_load(f)
    container = pod_body(shards)["containers"][0]
    script = container["command"][-1]
    check(container["command"][:2] == ["sh", "-c"] and script.startswith("exec tessarin "),
          "Kubernetes: the shard is not tessarin under sh -c, the status its own")
    minutes = {e["name"]: e["value"] for e in container["env"]}["MINUTES"]
    results = os.path.join(runner.work, "results")
    os.makedirs(results)
    paths = [("/list/", runner.work + "/"), ("/results/", results + "/")]
    completions = shards[BODY]["completions"]
    for index in ("0", "1"):
        status, out, args = runner.run(script[len("exec "):],
                                       {"$JOB_COMPLETION_INDEX": index, "$MINUTES": minutes}, paths)
        check(status == 0, f"Kubernetes: the shard's line ended with {status}: {args}\n{out}")
    merge_container = pod_body(merge)["containers"][0]
    merge_script = merge_container["command"][-1]
    shards_count = {e["name"]: e["value"] for e in merge_container["env"]}["SHARDS"]
    check(shards_count == str(completions), f"Kubernetes: the merge expects {shards_count} of {completions} runs")
    status, out, args = runner.run(merge_script[len("exec "):], {"$SHARDS": shards_count}, paths)
    check(status == 0, f"Kubernetes: the merge's line ended with {status}: {args}\n{out}")


def main():
    exe = sys.argv[1]
    run_id = str(os.getpid())
    for engine, check_recipe in (("GitLab", check_gitlab), ("GitHub", check_github),
                                 ("Kubernetes", check_kubernetes)):
        work = tempfile.mkdtemp(prefix=f"tessarin-ci-{engine.lower()}-")
        try:
            check_recipe(Runner(exe, work, run_id))
        finally:
            shutil.rmtree(work, ignore_errors=True)
    for f in failures:
        print("FAIL:", f)
    if failures:
        sys.exit(1)
    print("GitLab's, GitHub's and Kubernetes' recipes read and their command lines run")


if __name__ == "__main__":
    main()
