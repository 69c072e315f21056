#!/bin/sh
# Compares two builds of kavrion-check on the examples and the shared corpus: for every program the
# reader's dump, the run's JSON and the saved project file. Programs without subprogram calls, loops
# or jumps must come out byte for byte the same; the others are listed apart.
#
# usage: bench/nc/exec_identity.sh BEFORE_CHECK AFTER_CHECK [CORPUS_DIR]
# (run from the project root; CORPUS_DIR defaults to ../shared/corpus)
set -u
before=$1
after=$2
corpus=${3:-../shared/corpus}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/empty"
export KAVRION_CONFIG_DIR="$work/empty"

tools() {
    for t in 0 1 2 3 4 5 6 7 8 9 10 11 12 15 16 20; do
        echo "[Tool$t]"
        if [ "$1" = lathe ]; then
            printf 'AngleL1=90\nLengthL1=10\nAngleL2=35\nLengthL2=6\nAngleR2=35\nLengthR2=6\nAngleR1=90\n'
            printf 'LengthR1=10\nFreeAngle=7\nCutAngle=0\nHeight=5\nRadius=0.4\n'
        else
            printf 'FluteDiameter=10\nTipDiameter=10\nShankDiameter=10\nTotalLength=75\nFreeLength=40\n'
            printf 'FluteLength=25\nCuttingLength=22\n'
        fi
    done
}

# Whether a program holds a construct the execution pass runs.
steers() {
    grep -qiE '^[[:space:]]*(/?[[:space:]]*N[0-9]+[[:space:]]*)?O([0-9]+|<[^>]*>)[[:space:]]*(sub|call|while|do|repeat|if|return|break|continue)|M98|GOTO|CALL LBL|FN[[:space:]]*(9|1[0-2])[^0-9]' "$1"
}

same=0
differ=0
steering=0
for prog in examples/*.nc examples/*.h examples/*.ncp "$corpus"/din/* "$corpus"/lathe/* "$corpus"/heidenhain/* "$corpus"/isel/*; do
    [ -f "$prog" ] || continue
    case "$prog" in
    *.h) type=2 ;;
    *.ncp) type=3 ;;
    *) type=1 ;;
    esac
    machine=mill
    case "$prog" in
    */lathe/* | *shaft_turning*) machine=lathe ;;
    esac
    setup="$work/setup.ini"
    {
        cat "tests/data/run/corpus_$machine.ini"
        tools $machine
        printf '[Program]\nName=%s\nFileType=%s\nTool=1\nRelIJK=1\nZero=0\n' "$(realpath "$prog")" "$type"
    } >"$setup"
    for side in before after; do
        eval "bin=\$$side"
        "$bin" dump "$prog" --json >"$work/$side.dump" 2>/dev/null
        "$bin" run "$setup" --json --save-project "$work/$side.sim" >"$work/$side.run" 2>/dev/null
    done
    if cmp -s "$work/before.dump" "$work/after.dump" && cmp -s "$work/before.run" "$work/after.run" &&
        cmp -s "$work/before.sim" "$work/after.sim"; then
        same=$((same + 1))
    elif steers "$prog"; then
        steering=$((steering + 1))
        echo "runs calls, loops or jumps (differs as it should): $prog"
    else
        differ=$((differ + 1))
        echo "DIFFERS without calls, loops or jumps: $prog"
    fi
done
echo "identical: $same, with calls/loops/jumps: $steering, differing otherwise: $differ"
[ "$differ" -eq 0 ]
