# Sourced by run.sh and test.sh once the packages are installed, the one
# step that needs root: a script started as root through sudo goes on as
# the user who started it (SUDO_USER), so that the build, the program, the
# suites and the fuzzers do not run as root. Started as root without sudo
# (a CI machine, a container), or in a checkout the user cannot write, it
# goes on as root.
if [ "$(id -u)" -eq 0 ] && [ -n "${SUDO_USER:-}" ] && [ "$SUDO_USER" != root ] \
   && [ -z "${VELLISK_INVOKING_USER:-}" ]; then
  if runuser -u "$SUDO_USER" -- test -w . ; then
    # Trees an earlier run built as root become the user's.
    if [ -d build ]; then chown -R "$SUDO_USER": build; fi
    exec runuser -u "$SUDO_USER" -- env VELLISK_INVOKING_USER=1 "$(pwd)/scripts/$(basename "$0")" "$@"
  fi
  echo "$SUDO_USER cannot write $(pwd): going on as root" >&2
fi
