# podman as the fleet's tests drive it, with everything of its own: a
# containers.conf (runc, cgroupfs, an open-files limit this machine allows),
# its storage, run and state folders in a cache folder under the build
# folder, and no registry. The cache folder is keyed by the Containerfile's
# hash and holds the base image (made by mmdebstrap from the mirror apt
# uses) and the image's layers, so that a later run of the suite builds
# only what changed; one run at a time holds it (a lock). Whatever a test
# starts in it is removed however the test ends, and the tests check that
# no process of podman's (conmon, a container's) is left.
import fcntl
import hashlib
import os
import re
import shutil
import contextlib
import ctypes
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.request

SKIP = 77  # CTest's SKIP_RETURN_CODE for these tests

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTAINERFILE = os.path.join(SOURCE_DIR, "dist", "fleet", "container", "Containerfile")
PROGRAMS_CONTAINERFILE = os.path.join(SOURCE_DIR, "tests", "fleet", "Containerfile.programs")
SOURCES = "/etc/apt/sources.list.d/debian.sources"
BASE_IMAGE = "localhost/tessarin-fleet-base:bookworm"
IMAGE = "localhost/tessarin-fleet:test"
PROGRAMS_IMAGE = "localhost/tessarin-fleet-programs:test"
BUILD_STAGE = "localhost/tessarin-fleet-build:test"


def skip(reason):
    print("SKIPPED: " + reason)
    sys.exit(SKIP)


def log(text):
    print(text, flush=True)


def file_hash(*paths):
    h = hashlib.sha256()
    for p in paths:
        with open(p, "rb") as f:
            h.update(f.read())
    return h.hexdigest()[:16]


def first_mirror():
    """The first URI and suite of the mirror apt uses, from its deb822 file."""
    with open(SOURCES) as f:
        text = f.read()
    uri = re.search(r"^URIs:\s*(\S+)", text, re.M).group(1)
    suite = re.search(r"^Suites:\s*(\S+)", text, re.M).group(1)
    return uri, suite


class ConmonReaper:
    """Makes this process the subreaper of what podman leaves (conmon
    forks away from podman and goes to the nearest subreaper, else to
    pid 1) and reaps each conmon that ends, so that none is left behind
    the test, not even as a zombie for an init that reaps late (this
    machine's does). Only conmon's zombies are taken: the podman processes
    the tests start are theirs to wait for."""

    PR_SET_CHILD_SUBREAPER = 36

    def __init__(self):
        libc = ctypes.CDLL(None, use_errno=True)
        if libc.prctl(self.PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
            raise OSError(ctypes.get_errno(), "prctl(PR_SET_CHILD_SUBREAPER)")
        self._stop = threading.Event()
        self._thread = threading.Thread(target=self._reap, daemon=True)
        self._thread.start()

    def _reap(self):
        me = os.getpid()
        while not self._stop.wait(0.05):
            for pid in os.listdir("/proc"):
                if not pid.isdigit():
                    continue
                try:
                    with open(f"/proc/{pid}/stat", "rb") as f:
                        stat = f.read().decode(errors="replace")
                except OSError:
                    continue
                name = stat[stat.index("(") + 1:stat.rindex(")")]
                state, ppid = stat[stat.rindex(")") + 2:].split()[:2]
                if int(ppid) == me and state == "Z" and name == "conmon":
                    try:
                        os.waitpid(int(pid), os.WNOHANG)
                    except ChildProcessError:
                        pass

    def stop(self):
        self._stop.set()
        self._thread.join()


class Podman:
    """podman with a configuration, storage and state of the test's own."""

    def __init__(self, build_dir, run_id):
        for program in ("podman", "runc", "mmdebstrap"):
            if not shutil.which(program):
                skip(program + " is not installed (./test --fleet installs it)")
        self.run_id = run_id
        self._reaper = ConmonReaper()
        key = file_hash(CONTAINERFILE, PROGRAMS_CONTAINERFILE)
        top = os.path.join(os.path.abspath(build_dir), "fleet-cache")
        os.makedirs(top, exist_ok=True)
        self._lock = open(os.path.join(top, "lock"), "w")
        fcntl.flock(self._lock, fcntl.LOCK_EX)
        # A cache of an older Containerfile is of no more use.
        for name in os.listdir(top):
            if name.startswith("podman-") and name != "podman-" + key:
                shutil.rmtree(os.path.join(top, name), ignore_errors=True)
        self.top = top
        self.dir = os.path.join(top, "podman-" + key)
        # The run folder's path must be short (podman refuses one of more
        # than 50 characters in the cleanup after each container, and then
        # waits 20 s for an exit code that never comes): it is in /tmp,
        # named for the cache folder, and made again when /tmp was emptied.
        self.state = "/tmp/tessarin-podman-" + hashlib.sha256(self.dir.encode()).hexdigest()[:12]
        for sub in ("storage", "volumes"):
            os.makedirs(os.path.join(self.dir, sub), exist_ok=True)
        for sub in ("run", "tmp"):
            os.makedirs(os.path.join(self.state, sub), exist_ok=True)
        self.conf = os.path.join(self.dir, "containers.conf")
        # podman's own limits (a million open files, as many processes as
        # the kernel allows) are above this machine's hard limits, which a
        # container may not raise.
        nofile = min(4096, self._hard_limit("RLIMIT_NOFILE"))
        nproc = min(4096, self._hard_limit("RLIMIT_NPROC"))
        with open(self.conf, "w") as f:
            f.write(f"""[containers]
default_ulimits = ["nofile={nofile}:{nofile}", "nproc={nproc}:{nproc}"]
[engine]
runtime = "runc"
cgroup_manager = "cgroupfs"
events_logger = "file"
events_logfile_path = "{self.dir}/events.log"
tmp_dir = "{self.state}/tmp"
volume_path = "{self.dir}/volumes"
""")
        self.storage_conf = os.path.join(self.dir, "storage.conf")
        with open(self.storage_conf, "w") as f:
            f.write(f"""[storage]
driver = "overlay"
graphroot = "{self.dir}/storage"
runroot = "{self.state}/run"
""")
        registries = os.path.join(self.dir, "registries.conf")
        with open(registries, "w") as f:
            f.write("unqualified-search-registries = []\n")
        self.env = dict(os.environ, CONTAINERS_CONF=self.conf, CONTAINERS_STORAGE_CONF=self.storage_conf,
                        CONTAINERS_REGISTRIES_CONF=registries)
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        # What a run of the suite that was killed outright left behind.
        self.clean_up()

    @staticmethod
    def _hard_limit(name):
        import resource
        hard = resource.getrlimit(getattr(resource, name))[1]
        return hard if hard != resource.RLIM_INFINITY else 1 << 20

    def command(self, *args):
        return ["podman", "--log-level=error", *args]

    def run(self, *args, check=True, capture=True, timeout=600):
        done = subprocess.run(self.command(*args), env=self.env, text=True, timeout=timeout,
                              stdout=subprocess.PIPE if capture else None,
                              stderr=subprocess.STDOUT if capture else None)
        if check and done.returncode != 0:
            raise AssertionError(f"podman {' '.join(args)}: status {done.returncode}\n{done.stdout or ''}")
        return done

    def popen(self, *args, stdout, stderr=subprocess.STDOUT):
        return subprocess.Popen(self.command(*args), env=self.env, stdout=stdout, stderr=stderr)

    def image_exists(self, name):
        return self.run("image", "exists", name, check=False).returncode == 0

    # --- the images ---

    def ensure_base(self):
        """The Debian 12 base, made by mmdebstrap from apt's mirror and kept
        (as a tarball beside the storage, and imported into it)."""
        if self.image_exists(BASE_IMAGE):
            log("base: cached")
            return 0.0
        tar = os.path.join(self.top, "base-" + file_hash(SOURCES) + ".tar")
        started = time.monotonic()
        if not os.path.exists(tar):
            uri, suite = first_mirror()
            try:
                urllib.request.urlopen(f"{uri}/dists/{suite}/Release", timeout=15).close()
            except Exception as e:  # the engine's base cannot be had here
                skip(f"the mirror {uri} cannot be reached for the base image: {e}")
            partial = tar[:-len(".tar")] + ".partial.tar"  # mmdebstrap goes by the ending
            done = subprocess.run(["mmdebstrap", "--variant=minbase", "--quiet", suite, partial, SOURCES],
                                  text=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
            if done.returncode != 0:
                raise AssertionError("mmdebstrap failed:\n" + done.stdout)
            os.replace(partial, tar)
            made = time.monotonic() - started
            log(f"base: mmdebstrap --variant=minbase {suite} took {made:.1f} s")
        imported = time.monotonic()
        self.run("import", tar, BASE_IMAGE)
        log(f"base: podman import took {time.monotonic() - imported:.1f} s")
        return time.monotonic() - started

    def ensure_images(self):
        """The image of dist/fleet/container/Containerfile, built from this
        source tree on the base, and the suite's own stage on it that adds
        the X programs the lists run. podman's layers make a rebuild of an
        unchanged tree cheap."""
        self.ensure_base()
        started = time.monotonic()
        # The build stage by a name of its own first, so that its layers are
        # kept for the next build and those of an older tree are let go.
        for target in (["--target", "build", "-t", BUILD_STAGE], ["-t", IMAGE]):
            self.run("build", "--network", "host", "--build-arg", "BASE=" + BASE_IMAGE, "--build-arg", "JOBS=4",
                     "--layers", "-f", CONTAINERFILE, *target, SOURCE_DIR, timeout=1800)
        built = time.monotonic() - started
        log(f"image: podman build took {built:.1f} s")
        started = time.monotonic()
        self.run("build", "--network", "host", "--build-arg", "IMAGE=" + IMAGE, "--layers",
                 "-f", PROGRAMS_CONTAINERFILE, "-t", PROGRAMS_IMAGE, os.path.dirname(PROGRAMS_CONTAINERFILE),
                 timeout=900)
        log(f"image: the programs' stage took {time.monotonic() - started:.1f} s")
        # The layers of older trees' builds, which no name holds now.
        self.run("image", "prune", "-f", check=False)

    # --- the end of a test ---

    def processes(self):
        """The processes that name this podman's folder: conmon and the
        runtime of each container, whatever is left of a build."""
        found = []
        for pid in os.listdir("/proc"):
            if not pid.isdigit() or int(pid) == os.getpid():
                continue
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    args = f.read().replace(b"\0", b" ").decode(errors="replace")
            except OSError:
                continue
            if self.dir in args or self.state in args:
                found.append((int(pid), args))
        return found

    def clean_up(self):
        """Removes every container and pod of this storage, then waits for
        podman's processes to go; returns the ones that did not."""
        self.run("pod", "rm", "--force", "--all", check=False)
        self.run("rm", "--force", "--all", check=False)
        for line in self.run("ps", "--all", "--external", "--format", "{{.ID}}", check=False).stdout.split():
            self.run("rm", "--force", line, check=False)
        deadline = time.monotonic() + 15
        while self.processes() and time.monotonic() < deadline:
            time.sleep(0.2)
        left = self.processes()
        for pid, _ in left:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        return left

    def close(self):
        self._reaper.stop()
        self._lock.close()


@contextlib.contextmanager
def session(build_dir, run_id, prefix):
    """A podman of the test's own and a work folder of its own. On the way
    out, however the test ends, whatever podman left is ended and the folder
    removed; what outlived a test that passed fails it."""
    podman = Podman(build_dir, run_id)
    work = tempfile.mkdtemp(prefix=prefix)
    failed = False
    try:
        yield podman, work
    except BaseException:
        failed = True
        raise
    finally:
        left = podman.clean_up()
        podman.close()
        shutil.rmtree(work, ignore_errors=True)
        if left and not failed:
            raise AssertionError(f"podman's processes outlived the test: {left}")
