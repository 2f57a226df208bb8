# Sourced by the throughput benchmarks: sets `cli` to the velmora-cli to measure, the one
# named by VELMORA_CLI or else a release build made in build-throughput.
cli=${VELMORA_CLI:-}
if [ -z "$cli" ]; then
  cmake -S . -B build-throughput -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_GUI=OFF -DVELMORA_BUILD_TESTS=OFF >/dev/null
  cmake --build build-throughput -j2 --target velmora-cli >/dev/null
  cli=build-throughput/cli/velmora-cli
fi
