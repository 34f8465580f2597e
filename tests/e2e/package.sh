#!/usr/bin/env bash
# The Debian package (cmake --build BUILD --target package): its control fields, its contents
# under /usr, the unpacked programs answering --version, and lintian (when installed) without
# errors.
. "$(dirname "$0")/e2e_lib.bash"
command -v dpkg-deb > /dev/null || {
  echo "dpkg-deb is missing"
  exit 77
}
cmake --build "$build" --target package > "$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  fail "the package target failed"
  finish package
}
deb=$build/driftlog-ramscope_2.58_$(dpkg --print-architecture).deb
check "the package is made: $deb" [ -f "$deb" ]

field() { dpkg-deb -f "$deb" "$1"; }
check "Package" [ "$(field Package)" = driftlog-ramscope ]
check "Version" [ "$(field Version)" = 2.58 ]
check "Section" [ "$(field Section)" = utils ]
check "Priority" [ "$(field Priority)" = optional ]
check "Architecture" [ "$(field Architecture)" = "$(dpkg --print-architecture)" ]
check "Maintainer" grep -q '^The Driftfix utilities authors <.*@.*>$' <<< "$(field Maintainer)"
depends=$(field Depends)
for library in libc6 libncursesw6; do
  check "Depends names $library (from the binaries): $depends" grep -q "$library (>= " <<< "$depends"
done
# The C++ runtime is linked into the programs; libc and ncurses stay shared.
check "Depends does not need libstdc++6: $depends" bash -c '! grep -q libstdc++ <<< "$1"' _ "$depends"
check "Description: a synopsis and a long text" [ "$(field Description | wc -l)" -ge 4 ]
check "Description: simulated RAMs unless RAMSCOPE_CMOS=hw" \
  grep -q "simulated RAMs unless" <<< "$(field Description)"
# Every mode of the programs, as their --help lists them, is named in the description.
for mode in $({ "$build/driftlog" --help; "$build/ramscope" --help; } |
  grep -oE -- '^  --[a-z]+' | grep -vE -- '--(help|version)' | sort -u) --dump; do
  check "Description names $mode" grep -q -- "$mode" <<< "$(field Description)"
done
check "Description names logwrite" grep -q "^ *logwrite " <<< "$(field Description)"

contents=$(dpkg-deb -c "$deb" | awk '{ print $NF }')
for file in ./usr/bin/driftlog ./usr/bin/ramscope ./usr/bin/logwrite \
  ./usr/share/man/man1/driftlog.1.gz ./usr/share/man/man1/ramscope.1.gz \
  ./usr/share/man/man1/logwrite.1.gz ./usr/share/doc/driftlog-ramscope/copyright \
  ./usr/share/doc/driftlog-ramscope/changelog.gz \
  ./usr/share/bash-completion/completions/driftlog \
  ./usr/share/bash-completion/completions/ramscope \
  ./usr/share/bash-completion/completions/logwrite; do
  check "contains $file" grep -qxF "$file" <<< "$contents"
done
check "everything under /usr" [ -z "$(grep -v '^\./usr/' <<< "$contents" | grep -vxF ./)" ]
check "owned by root" [ -z "$(dpkg-deb -c "$deb" | awk '$2 != "root/root"')" ]

dpkg-deb -x "$deb" "$work/root"
for program in driftlog ramscope logwrite; do
  check "the unpacked $program answers --version" [ "$("$work/root/usr/bin/$program" --version | head -1)" = "$program (Driftlog and Ramscope) 2.58" ]
done
check "the man pages unpack and read" \
  bash -c "zcat '$work/root/usr/share/man/man1/driftlog.1.gz' | grep -q '^\.TH DRIFTLOG 1'"

if command -v lintian > /dev/null; then
  lintian "$deb" > "$work/lintian" 2>&1
  check "lintian: no errors or warnings: $(grep -E '^[EW]:' "$work/lintian" | head -3)" \
    bash -c "! grep -qE '^[EW]:' '$work/lintian'"
  # The hardening that Debian asks for is in every binary (lintian's hardening tags).
  lintian -I "$deb" > "$work/lintian-info" 2>&1
  check "lintian: hardened: $(grep hardening "$work/lintian-info" | head -3)" \
    bash -c "! grep -q hardening '$work/lintian-info'"
else
  echo "lintian is not installed: not run"
fi

finish package
