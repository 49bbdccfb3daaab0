#!/usr/bin/python3
# The pod template of the shards' Job (dist/fleet/kubernetes/shards-job.yaml)
# run by `podman kube play`, which takes a Pod and not a Job: the test makes
# a Pod of the template as the Job's controller would for one index (its
# JOB_COMPLETION_INDEX set), with the test's image and the two volumes as
# folders of the test's own, plays it, waits for its container by polling
# podman (kube play has no wait), and checks that the shard ran with the
# index's seed and wrote its journal where the template says.
#   kube_pod_test.py BUILD_DIR CRASHER_EXE
import copy
import json
import os
import shutil
import subprocess
import sys
import time

import yaml

sys.path.insert(0, os.path.dirname(__file__))
import podman_rig  # noqa: E402
from container_shards_test import journal_events, write_list  # noqa: E402
from kube_fields import BODY  # noqa: E402

JOB = os.path.join(podman_rig.SOURCE_DIR, "dist", "fleet", "kubernetes", "shards-job.yaml")
INDEX = 2


def pod_of(job, name, image, given, results):
    """The Pod the Job's controller makes for one index, with hostPath
    volumes for the claim and the list's config map."""
    template = copy.deepcopy(job[BODY]["template"])
    pod = {"apiVersion": "v1", "kind": "Pod",
           "metadata": dict(template.get("metadata", {}), name=name), BODY: template[BODY]}
    container = pod[BODY]["containers"][0]
    container["image"] = image
    env = [e for e in container.get("env", []) if e["name"] != "MINUTES"]
    container["env"] = env + [{"name": "JOB_COMPLETION_INDEX", "value": str(INDEX)},
                              {"name": "MINUTES", "value": "0"}]
    for volume in pod[BODY]["volumes"]:
        folder = {"results": results, "list": given}[volume["name"]]
        for kind in ("persistentVolumeClaim", "configMap"):
            volume.pop(kind, None)
        volume["hostPath"] = {"path": folder, "type": "Directory"}
    return pod


def main():
    build_dir, crasher = sys.argv[1], sys.argv[2]
    run_id = f"{os.getpid()}-{int(time.time())}"
    with podman_rig.session(build_dir, run_id, "tessarin-fleet-kube-") as (podman, work):
        podman.ensure_images()
        with open(JOB) as f:
            job = yaml.safe_load(f)
        given = os.path.join(work, "list")
        results = os.path.join(work, "results")
        os.makedirs(given)
        os.makedirs(results)
        os.chmod(results, 0o777)
        crasher_name = "kcr-" + run_id
        shutil.copy(crasher, os.path.join(given, crasher_name))
        write_list(os.path.join(given, "programs.sps"), ["/list/" + crasher_name])

        name = "tessarin-shard-" + run_id
        pod = pod_of(job, name, podman_rig.PROGRAMS_IMAGE, given, results)
        manifest = os.path.join(work, "pod.yaml")
        with open(manifest, "w") as f:
            yaml.safe_dump(pod, f)
        played = time.monotonic()
        podman.run("kube", "play", "--network", "none", manifest)

        # The pod's container is "<pod>-<container>"; kube play returns once
        # it is started.
        container = f"{name}-{pod[BODY]['containers'][0]['name']}"
        deadline = time.monotonic() + 120
        while time.monotonic() < deadline:
            state = podman.run("ps", "--all", "--filter", "name=" + container, "--format", "{{.Names}} {{.Status}}")
            if state.stdout.startswith(container + " Exited"):
                break
            time.sleep(0.2)
        status = json.loads(podman.run("inspect", container).stdout)[0]["State"]
        logs = podman.run("logs", container, check=False).stdout
        journal = os.path.join(results, f"shard-{INDEX}.jsonl")
        lines = open(journal).read() if os.path.exists(journal) else "(no journal)"
        assert status["Status"] == "exited", f"the shard's container is {status['Status']}:\n{logs}"
        # The crasher crashed in the pause after its launch: a finding,
        # status 3, which is what the Job's failure policy sees.
        assert status["ExitCode"] == 3, f"the shard ended with {status['ExitCode']}:\n{logs}\n{lines}"

        events = journal_events(os.path.join(results, f"shard-{INDEX}.jsonl"))
        assert events[0]["event"] == "start" and events[0]["seed"] == INDEX, events[0]
        assert events[0]["list"] == "/list/programs.sps", events[0]
        assert any(e["event"] == "end" for e in events), "the shard's journal has no end"
        assert any(e["event"] == "exit" and e.get("crash") for e in events), "the crasher did not crash"
        podman_rig.log(f"pod: index {INDEX} ran its shard and wrote shard-{INDEX}.jsonl, "
                       f"{time.monotonic() - played:.1f} s from kube play")
        podman.run("pod", "rm", "--force", name)


if __name__ == "__main__":
    main()
