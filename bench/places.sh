# Sourced by bench/run.sh and bench/soak.sh with their arguments: where they work. Sets root
# (the source tree, made the working folder), build (the build folder, the first argument or
# else build/), rel (the build folder as the commands are shown, from root) and out (the results
# folder in it, made).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
cd "$root"
rel=$(realpath --relative-to="$root" "$build")
out=$build/bench-results
mkdir -p "$out"
