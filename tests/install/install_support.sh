# Shared by the install tests: a scratch directory removed on exit, and the build's install
# manifest kept as it was, since every install (CPack's too) rewrites it and `make uninstall`
# must still find what the user installed.
work=$(mktemp -d)
manifest=$build/install_manifest.txt
if [ -e "$manifest" ]; then cp -p "$manifest" "$work/saved-manifest"; fi
restore_manifest() {
  if [ -e "$work/saved-manifest" ]; then cp -p "$work/saved-manifest" "$manifest"; else rm -f "$manifest"; fi
  rm -rf "$work"
}
trap restore_manifest EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The expected list, each path under PREFIX (without its leading slash), sorted as `sort` does.
expected_files() { sed "s|^|${1#/}/|" "$expected" | LC_ALL=C sort; }
