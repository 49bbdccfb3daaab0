#!/bin/sh
# tessarin.exe as it is shipped, read on the build machine:
#   - it imports no DLL beyond the system's own, the C runtime included;
#   - it is a program of the window subsystem;
#   - cmake --install puts it and the files supplied with it in one folder,
#     byte for byte, and the installed program answers under Wine.
# Arguments: the executable, the build folder, the data folder, cmake and
# the project's version.
set -eu
exe=$1 build=$2 data=$3 cmake=$4 version=$5
failed=0
fail() { echo "FAILED: $*"; failed=1; }

# The system's DLLs: those of every Windows, the C runtime (msvcrt, or the
# universal one through its api sets) and the api sets themselves.
imports=$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
[ -n "$imports" ] || fail "no imports read from $exe"
for dll in $imports; do
  case $(echo "$dll" | tr 'A-Z' 'a-z') in
    kernel32.dll|user32.dll|gdi32.dll|comctl32.dll|shell32.dll|advapi32.dll|shlwapi.dll|ole32.dll) ;;
    msvcrt.dll|ucrtbase.dll|api-ms-win-*.dll) ;;
    *) fail "imports $dll, which is no DLL of the system" ;;
  esac
done
echo "imports: $(echo $imports)"

header=$(x86_64-w64-mingw32-objdump -p "$exe")
echo "$header" | grep -q '^Subsystem.*(Windows GUI)' || fail "not of the window subsystem"
# Windows Vista (6.0) or later, as the build's _WIN32_WINNT says.
echo "$header" | grep -Eq '^MajorSubsystemVersion[[:space:]]+6$' || fail "the subsystem version is not 6.0"
echo "$header" | grep -Eq '^MinorSubsystemVersion[[:space:]]+0$' || fail "the subsystem version is not 6.0"

# The install, into a folder of this run's own.
prefix=$(mktemp -d "${TMPDIR:-/tmp}/tessarin-install-$$-XXXXXX")
trap 'rm -rf "$prefix"' EXIT
"$cmake" --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
got=$(cd "$prefix" && find . -mindepth 1 | sort | tr '\n' ' ')
want="./Programs.spu ./help.txx ./oprg.txx ./tessarin.exe "
[ "$got" = "$want" ] || fail "installed: '$got', not '$want'"
for f in help.txx oprg.txx; do
  cmp -s "$data/$f" "$prefix/$f" || fail "$f installed unlike data/$f"
done
# The default list of Windows' own programs, not Linux's.
cmp -s "$data/windows/Programs.spu" "$prefix/Programs.spu" || fail "Programs.spu installed unlike data/windows/Programs.spu"
cmp -s "$exe" "$prefix/tessarin.exe" || fail "tessarin.exe installed unlike the built one"

# The installed program, from another folder: down a pipe, UTF-8 after its
# byte order mark.
answer=$(cd "$prefix/.." && wine "$prefix/tessarin.exe" --version 2>&1) || fail "the installed program's --version failed"
[ "$(echo "$answer" | tr -d '\r')" = "$(printf '\357\273\277')Tessarin $version" ] || fail "the installed program says '$answer'"

[ $failed -eq 0 ] && echo "tessarin.exe as shipped: good"
exit $failed
