#!/usr/bin/python3
# The Kubernetes Jobs of dist/fleet/kubernetes/ checked offline against the
# API's shapes, with no cluster: each manifest loaded into a V1Job by the
# Kubernetes client's own deserialiser (Debian's python3-kubernetes), and
# the object it gives turned back into a manifest and compared with the
# file, so that a field the client does not know (a misspelt one) shows as
# dropped. Fields newer than the client's models are checked here by hand
# against the API's reference, and said so; a table of manifests with a
# misspelt field each shows that the check does not let one pass. The claim
# of the results' volume is loaded into its model likewise.
#   kube_manifest_test.py
import copy
import glob
import json
import os
import sys

import kubernetes
import yaml
from kubernetes import client
from kube_fields import BODY, pod_body  # noqa: E402

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
MANIFESTS = os.path.join(SOURCE_DIR, "dist", "fleet", "kubernetes")


class Response:
    """What the client's deserialiser reads: a server's answer's body."""

    def __init__(self, document):
        self.data = json.dumps(document)


def client_knows(model, field):
    return field in getattr(client, model).attribute_map.values()


# The fields of a batch/v1 Job that the client's models may be too old
# for: backoffLimitPerIndex and maxFailedIndexes (Kubernetes 1.28, stable
# in 1.33) and podFailurePolicy (1.25, stable in 1.31); Debian 12's client
# (22.6, of Kubernetes 1.22) knows none of them. Their shapes, from the
# API's reference for a Job's fields, PodFailurePolicy, PodFailurePolicyRule,
# PodFailurePolicyOnExitCodesRequirement and
# PodFailurePolicyOnPodConditionsPattern:
# The client's model of a Job's own fields.
JOB_BODY_MODEL = "V1JobSpec"
NEWER_JOB_FIELDS = ("backoffLimitPerIndex", "maxFailedIndexes", "podFailurePolicy")
RULE_FIELDS = {"action", "onExitCodes", "onPodConditions"}
ACTIONS = {"FailJob", "FailIndex", "Ignore", "Count"}
EXIT_CODES_FIELDS = {"containerName", "operator", "values"}
OPERATORS = {"In", "NotIn"}
POD_CONDITION_FIELDS = {"type", "status"}
CONDITION_STATUSES = {"True", "False", "Unknown"}


def problems_of_newer_fields(job_body):
    """The faults of the Job's fields newer than the client, by hand."""
    found = []
    containers = {c.get("name") for c in job_body.get("template", {}).get(BODY, {}).get("containers", [])}
    restart = job_body.get("template", {}).get(BODY, {}).get("restartPolicy")
    indexed = job_body.get("completionMode") == "Indexed"
    for name in ("backoffLimitPerIndex", "maxFailedIndexes"):
        if name in job_body:
            value = job_body[name]
            if not isinstance(value, int) or isinstance(value, bool) or not 0 <= value < 2**31:
                found.append(f"the Job's {name}: {value!r} is no int32 of 0 or more")
            if not indexed:
                found.append(f"the Job's {name} needs completionMode: Indexed")
            if restart != "Never":
                found.append(f"the Job's {name} needs the pods' restartPolicy: Never")
    if "maxFailedIndexes" in job_body and "backoffLimitPerIndex" not in job_body:
        found.append("the Job's maxFailedIndexes needs its backoffLimitPerIndex")
    policy = job_body.get("podFailurePolicy")
    if policy is None:
        return found
    if restart != "Never":
        found.append("the Job's podFailurePolicy needs the pods' restartPolicy: Never")
    if not isinstance(policy, dict) or set(policy) != {"rules"} or not isinstance(policy["rules"], list):
        return found + [f"the Job's podFailurePolicy: {policy!r} is not {{rules: [...]}}"]
    for i, rule in enumerate(policy["rules"]):
        at = f"the Job's podFailurePolicy.rules[{i}]"
        if not isinstance(rule, dict):
            found.append(f"{at}: not a rule")
            continue
        for unknown in sorted(set(rule) - RULE_FIELDS):
            found.append(f"{at}.{unknown}: no such field")
        if rule.get("action") not in ACTIONS:
            found.append(f"{at}.action: {rule.get('action')!r} is none of {sorted(ACTIONS)}")
        if rule.get("action") == "FailIndex" and "backoffLimitPerIndex" not in job_body:
            found.append(f"{at}: FailIndex needs the Job's backoffLimitPerIndex")
        if ("onExitCodes" in rule) == ("onPodConditions" in rule):
            found.append(f"{at}: exactly one of onExitCodes and onPodConditions")
        codes = rule.get("onExitCodes")
        if codes is not None:
            for unknown in sorted(set(codes) - EXIT_CODES_FIELDS):
                found.append(f"{at}.onExitCodes.{unknown}: no such field")
            if codes.get("operator") not in OPERATORS:
                found.append(f"{at}.onExitCodes.operator: {codes.get('operator')!r} is none of {sorted(OPERATORS)}")
            values = codes.get("values")
            if not isinstance(values, list) or not values or len(values) > 255 or \
                    not all(isinstance(v, int) and not isinstance(v, bool) for v in values) or \
                    len(set(values)) != len(values):
                found.append(f"{at}.onExitCodes.values: {values!r} is not 1 to 255 distinct ints")
            elif codes.get("operator") == "In" and 0 in values:
                found.append(f"{at}.onExitCodes.values: 0 may not be given with In")
            if "containerName" in codes and codes["containerName"] not in containers:
                found.append(f"{at}.onExitCodes.containerName: no container {codes['containerName']!r}")
        conditions = rule.get("onPodConditions")
        if conditions is not None:
            if not isinstance(conditions, list):
                found.append(f"{at}.onPodConditions: not a list")
                continue
            for j, condition in enumerate(conditions):
                for unknown in sorted(set(condition) - POD_CONDITION_FIELDS):
                    found.append(f"{at}.onPodConditions[{j}].{unknown}: no such field")
                if not isinstance(condition.get("type"), str):
                    found.append(f"{at}.onPodConditions[{j}].type: missing")
                if condition.get("status", "True") not in CONDITION_STATUSES:
                    found.append(f"{at}.onPodConditions[{j}].status: {condition['status']!r}")
    return found


def differences(given, loaded, at=""):
    """Where the loaded manifest differs from the given one: fields it
    dropped (the client does not know them), values it changed."""
    found = []
    if isinstance(given, dict) and isinstance(loaded, dict):
        for key, value in given.items():
            where = f"{at}.{key}" if at else key
            if key not in loaded:
                found.append(f"{where}: dropped by the client (unknown to it: misspelt?)")
            else:
                found += differences(value, loaded[key], where)
    elif isinstance(given, list) and isinstance(loaded, list) and len(given) == len(loaded):
        for i, (a, b) in enumerate(zip(given, loaded)):
            found += differences(a, b, f"{at}[{i}]")
    elif given != loaded:
        found.append(f"{at}: {given!r} became {loaded!r}")
    return found


MODELS = {"Job": "V1Job", "PersistentVolumeClaim": "V1PersistentVolumeClaim"}


def check_job(document):
    """The faults of one manifest (a Job, or the claim of its volume); the
    names of the fields checked by hand."""
    api = client.ApiClient()
    by_hand = [f for f in NEWER_JOB_FIELDS
               if not client_knows(JOB_BODY_MODEL, f) and f in document.get(BODY, {})]
    try:
        job = api.deserialize(Response(document), MODELS[document["kind"]])
    except (ValueError, TypeError) as e:  # a field it needs is missing, or of a wrong type
        return [f"the client refuses it: {e}"], by_hand
    loaded = api.sanitize_for_serialization(job)
    given = copy.deepcopy(document)
    job_body = given.get(BODY, {})
    newer = {f: job_body.pop(f) for f in by_hand if f in job_body}
    found = differences(given, loaded)
    found += problems_of_newer_fields(dict(document.get(BODY, {}), **newer))
    return found, by_hand


def load(path):
    with open(path) as f:
        return [d for d in yaml.safe_load_all(f) if d is not None]


def manifests():
    found = {}
    for path in sorted(glob.glob(os.path.join(MANIFESTS, "*.yaml"))):
        for document in load(path):
            found[f"{os.path.basename(path)}:{document['metadata']['name']}"] = document
    return found


def jobs():
    return {name: d for name, d in manifests().items() if d.get("kind") == "Job"}


def shards_job():
    return next(d for d in jobs().values() if d[BODY].get("completionMode") == "Indexed")


# Manifests with one fault each, which the check must find.
def misspelt(change):
    job = copy.deepcopy(shards_job())
    change(job)
    return job


def _rename(holder, old, new):
    holder[new] = holder.pop(old)


FAULTS = {
    "a Job field the client knows, misspelt": lambda j: _rename(j[BODY], "completionMode", "completionMod"),
    "backoffLimitPerIndex misspelt": lambda j: _rename(j[BODY], "backoffLimitPerIndex", "backofLimitPerIndex"),
    "podFailurePolicy misspelt": lambda j: _rename(j[BODY], "podFailurePolicy", "podFailurePolicies"),
    "a rule's onExitCodes misspelt": lambda j: _rename(j[BODY]["podFailurePolicy"]["rules"][0],
                                                       "onExitCodes", "onExitCode"),
    "a rule's action unknown": lambda j: j[BODY]["podFailurePolicy"]["rules"][0].update(action="Fail"),
    "an exit-code rule for a container not there":
        lambda j: j[BODY]["podFailurePolicy"]["rules"][0]["onExitCodes"].update(containerName="shard"),
    "a pod condition's field misspelt":
        lambda j: _rename(j[BODY]["podFailurePolicy"]["rules"][2]["onPodConditions"][0], "type", "typ"),
    "the pod's restartPolicy misspelt": lambda j: _rename(pod_body(j), "restartPolicy",
                                                          "restartpolicy"),
    "a container field misspelt": lambda j: _rename(pod_body(j)["containers"][0],
                                                    "volumeMounts", "volumeMount"),
    "the volume's claim misspelt":
        lambda j: _rename(pod_body(j)["volumes"][0]["persistentVolumeClaim"], "claimName", "claim"),
    "a volume mount's field misspelt":
        lambda j: _rename(pod_body(j)["containers"][0]["volumeMounts"][0], "mountPath", "mountpath"),
}


def main():
    failures = []
    all_jobs = jobs()
    assert len(all_jobs) == 2, f"two Jobs expected, found {sorted(all_jobs)}"
    everything = manifests()
    unknown = [name for name, d in everything.items() if d.get("kind") not in MODELS]
    assert not unknown, f"manifests of no kind checked here: {unknown}"
    for name, document in everything.items():
        found, by_hand = check_job(document)
        if by_hand:
            print(f"{name}: python3-kubernetes {kubernetes.__version__} is older than {', '.join(by_hand)}: "
                  "those fields are checked here by hand against the API's reference")
        failures += [f"{name}: {p}" for p in found]

    # What the shards' Job promises: an index a seed, the statuses acted on
    # as the README's table says.
    job = shards_job()
    job_body = job[BODY]
    template = job_body["template"][BODY]
    script = template["containers"][0]["command"][-1]
    if job_body.get("completionMode") != "Indexed":
        failures.append("the shards' Job is not Indexed")
    if '--seed "$JOB_COMPLETION_INDEX"' not in script or "$(" in script:
        failures.append(f"the seed is not the shell's $JOB_COMPLETION_INDEX: {script}")
    rules = job_body["podFailurePolicy"]["rules"]
    acted = {(r["action"], tuple(r["onExitCodes"]["values"])) for r in rules if "onExitCodes" in r}
    if ("FailIndex", (3,)) not in acted or ("FailJob", (2,)) not in acted:
        failures.append(f"status 3 fails its index and 2 the Job: the rules are {acted}")
    if not any(r["action"] == "Ignore" and {"type": "DisruptionTarget"} in r.get("onPodConditions", [])
               for r in rules):
        failures.append("a disruption (DisruptionTarget) is not ignored")

    for case, change in FAULTS.items():
        found, _ = check_job(misspelt(change))
        if not found:
            failures.append(f"the check let a fault pass: {case}")

    for f in failures:
        print("FAIL:", f)
    if failures:
        sys.exit(1)
    print(f"{len(everything)} manifests checked, {len(FAULTS)} faults found")


if __name__ == "__main__":
    main()
