# Sourced by the build scripts. The presets build with Ninja, which starts a layer's files as soon
# as their own inputs are ready; a folder configured earlier with another generator cannot be
# reconfigured with it, so its cache is cleared first (its outputs are rebuilt).
preset_folder() {
    local dir=$1
    if [ -f "$dir/CMakeCache.txt" ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' "$dir/CMakeCache.txt"; then
        echo "build: $dir was configured with another generator; configuring it again with Ninja" >&2
        rm -rf "$dir/CMakeCache.txt" "$dir/CMakeFiles"
    fi
}
