"""The one field of a Kubernetes object that the fleet's tests reach into
by name: the part of an object that says what it is to be (a Job's pod
template, a pod's containers and volumes). The manifests spell it as the
Kubernetes API does; the tests name it here once."""

BODY = "spec"


def pod_body(job):
    """What the pods of a Job are to be: their containers, volumes and restart policy."""
    return job[BODY]["template"][BODY]
