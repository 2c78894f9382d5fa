#!/bin/sh
# key_driven_generator.input in the game mode "KeyDriven", headless at 160 x 90 for 130 frames: the
# generator's effect emits its sparks from the generator's mesh (the level's mesh emission list
# names it, and the effect's component hands its object's model to the particle system). The
# particle report of the last frame, read back from the GPU, has the emitter on the mesh
# "generator" and its live sparks, each on the surface of the drawn box (100 units wide, deep and
# high, standing on its origin): brought into the box's own space through the transform the report
# gives, every spark lies within half a unit of one of its six sides and inside its bounds.
# Runs in a temporary copy of data/. Usage: RendererPictureGameMeshEmissionRun.sh <vantrel> <input script>
set -u
. "$(dirname "$0")/../support/VTRunChecks.sh"
log_context="error\|particle\|mesh"
run_program "$1" --headless --gamemode KeyDriven --frames 130 --size 160x90 --input-script "$2" --screenshot last.png \
  --particle-report particles.txt
expect_no_assertion
expect_absent "\[ERRO\]\|\[RERR\]" "the run logged an error"
grep -q "^mesh 130 generator_sparks_surface generator " particles.txt ||
  fail "no emitter emits from the generator's mesh: $(head -n 3 particles.txt)"
verdict=$(awk '
  $1 == "mesh" && $2 == 130 && $3 == "generator_sparks_surface" {
    for (i = 0; i < 16; ++i) m[i] = $(5 + i)
    # The inverse of the transform'\''s 3 x 3 part (column by column: m[0..2] is the x axis).
    a = m[0]; b = m[4]; c = m[8]; d = m[1]; e = m[5]; f = m[9]; g = m[2]; h = m[6]; k = m[10]
    det = a * (e * k - f * h) - b * (d * k - f * g) + c * (d * h - e * g)
    if (det == 0) { print "the mesh transform has no inverse"; exit }
    i00 = (e * k - f * h) / det; i01 = (c * h - b * k) / det; i02 = (b * f - c * e) / det
    i10 = (f * g - d * k) / det; i11 = (a * k - c * g) / det; i12 = (c * d - a * f) / det
    i20 = (d * h - e * g) / det; i21 = (b * g - a * h) / det; i22 = (a * e - b * d) / det
    tx = m[12]; ty = m[13]; tz = m[14]; have = 1
  }
  $1 == "particle" && $2 == 130 && $3 == "generator_sparks_surface" && have {
    px = $4 - tx; py = $5 - ty; pz = $6 - tz
    x = i00 * px + i01 * py + i02 * pz; y = i10 * px + i11 * py + i12 * pz; z = i20 * px + i21 * py + i22 * pz
    ++count
    side = 1e9
    if ((v = (x < 0 ? -x : x) - 50) < 0) v = -v; if (v < side) side = v
    if ((v = (z < 0 ? -z : z) - 50) < 0) v = -v; if (v < side) side = v
    if ((v = y) < 0) v = -v; if (v < side) side = v
    if ((v = y - 100) < 0) v = -v; if (v < side) side = v
    inside = x >= -50.5 && x <= 50.5 && z >= -50.5 && z <= 50.5 && y >= -0.5 && y <= 100.5
    if (side > 0.5 || !inside) { print "a spark stands off the surface at " x ", " y ", " z; exit }
  }
  END { if (count < 20) print "only " count + 0 " sparks on the mesh" }' particles.txt)
[ -z "$verdict" ] || fail "$verdict"
exit 0
