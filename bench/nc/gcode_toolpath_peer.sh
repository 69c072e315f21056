#!/usr/bin/env bash
# Times the npm package gcode-toolpath 3.0.0 reading the same generated program as bench_nc_load,
# so the two figures come from one run on one machine. Usage: gcode_toolpath_peer.sh PROGRAM.nc
set -euo pipefail
program=${1:?usage: $0 PROGRAM.nc}
work=${KAVRION_PEER_DIR:-$(dirname "$0")/../../build/peer-gcode-toolpath}
mkdir -p "$work"
if [ ! -d "$work/node_modules/gcode-toolpath" ]; then
  (cd "$work" && npm init -y >/dev/null && npm install --silent gcode-toolpath@3.0.0 >/dev/null)
fi
cat > "$work/time.js" <<'JS'
const Toolpath = require('gcode-toolpath');
const fs = require('fs');
const file = process.argv[2];
const bytes = fs.statSync(file).size;
let lines = 0;
const toolpath = new Toolpath({ addLine: () => {}, addArcCurve: () => {} });
const t0 = process.hrtime.bigint();
toolpath.loadFromFile(file, (err) => {
  if (err) { console.error(err); process.exit(1); }
  const s = Number(process.hrtime.bigint() - t0) / 1e9;
  lines = fs.readFileSync(file, 'utf8').split('\n').length;
  console.log(`gcode-toolpath: ${(lines / s).toFixed(0)} lines/s, ${(bytes / 1e6 / s).toFixed(1)} MB/s, ${s.toFixed(2)} s`);
});
JS
node "$work/time.js" "$program"
