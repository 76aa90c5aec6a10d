# The fuzzing targets: how each one runs notaset on a fuzzed input. Sourced by fuzz/run and
# fuzz/replay, after they have set $root to the project's root.
#
# target_setup NAME sets
#   seed_kind   abc, fmt or cmd: which seeds start the target, and what its input is
#   input_file  the file the input is written to, in the run folder ("" for standard input)
#   args        the arguments notaset gets
# Every target runs in a folder of its own: the files it writes (out.ps, EPS files, Ind.ps,
# Abc.au) land there.
TARGETS="doc eps ind fmt cmd tight"

target_setup() {
  local tunes=$root/fuzz/tunes.abc
  case $1 in
    doc)  # one PostScript document, in the standard style
      seed_kind=abc input_file=in.abc args=(in.abc +o out.ps) ;;
    eps)  # one EPS file per tune, named after the titles, in the first pretty style
      seed_kind=abc input_file=in.abc args=(in.abc +E = +p) ;;
    ind)  # document, index file and audio, with notes, reference numbers and page numbers
      seed_kind=abc input_file=in.abc args=(in.abc +I +a +n +x +N +P +o out.ps) ;;
    fmt)  # a style file read over a fixed set of tunes that uses every font and space
      seed_kind=fmt input_file=style.fmt args=(+F style.fmt "$tunes" +I +a +n +o out.ps) ;;
    cmd)  # interactive commands on standard input, over the same tunes
      seed_kind=cmd input_file= args=(+i +I +a "$tunes" +o out.ps) ;;
    tight)  # tables so small that tunes run into their limits (-maxs, -maxv) everywhere
      seed_kind=abc input_file=in.abc args=(in.abc -maxs 40 -maxv 2 +I +a +o out.ps) ;;
    *) echo "unknown fuzzing target: $1 (one of: $TARGETS)" >&2; return 1 ;;
  esac
}

# The sanitizer settings of every run: a report ends the run with a signal, which is what
# afl-fuzz counts as a crash.
# Allocations keep no stack of their own (a replay of a finding on the sanitizer build shows it).
export ASAN_OPTIONS=abort_on_error=1:symbolize=0:detect_leaks=0:allocator_may_return_null=1:detect_odr_violation=0:malloc_context_size=0
export UBSAN_OPTIONS=halt_on_error=1:abort_on_error=1:print_stacktrace=1:symbolize=0

# Runs a command in folder WORK with the root file system read-only except folder WRITABLE
# (other mounts, such as /dev/shm, stay as they are), where user namespaces allow it: an
# interactive command such as "+o /somewhere/x.ps" then writes nothing there. (WORK is entered
# again after the mounts: the old working folder would still lie on the read-only mount.)
#   sandboxed WRITABLE WORK command...
sandboxed() {
  local writable=$1 work=$2
  shift 2
  if unshare --mount --map-root-user true 2>/dev/null; then
    unshare --mount --map-root-user sh -c \
      'mount --bind "$1" "$1" && mount -o remount,bind,ro / && cd "$2" && shift 2 && exec "$@"' \
      sh "$writable" "$work" "$@"
  else
    (cd "$work" && exec "$@")
  fi
}
