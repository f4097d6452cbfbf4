# Shared by the install tests: a scratch directory removed on exit, a failure message, and the
# expected file list.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The expected list, each path under PREFIX (without its leading slash), sorted as `sort` does.
expected_files() { sed "s|^|${1#/}/|" "$expected" | LC_ALL=C sort; }
