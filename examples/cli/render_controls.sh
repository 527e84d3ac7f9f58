#!/bin/sh
# The command line: list the classes, render a lamp and a meter with settings, plot a curve
# from a CSV file on a Graph, and carry a knob's settings from one picture to the next as a
# property bag.
#
#   render_controls.sh KORVEX_COMMAND OUTPUT_DIR
set -eu
korvex=$1
out=$2
mkdir -p "$out"

"$korvex" classes | grep -q KORVEX.GraphCtrl.1

"$korvex" render KORVEX.LedCtrl --set Value=1 --set OnLabel.Text=ON -o "$out/led_on.png"
"$korvex" render KORVEX.BarMeterCtrl --set "Pointer(0).Value=7.5" \
    --set LinearScale.HighAlarmValue=6 -o "$out/bar_meter.png"

# x, y columns: one period of a sine.
awk 'BEGIN { for (i = 0; i <= 100; i++) { x = i / 10; printf "%g,%g\n", x, 8 * sin(x * 0.6283) } }' \
    > "$out/curve.csv"
"$korvex" render KORVEX.GraphCtrl.1 --set XAxis.LinearScale.MaxValue=10 \
    --plot 0="$out/curve.csv" -o "$out/graph.png"

# The bag keeps the knob's settings (not its pointer's run-time value): the knob drawn from
# the bag with the same value is the same picture.
"$korvex" render KORVEX.KnobCtrl --set Caption=Gain --set CircularScale.MaxValue=100 \
    --set Pointer.Value=60 --save-bag "$out/knob.json" -o "$out/knob.png"
"$korvex" render KORVEX.KnobCtrl --bag "$out/knob.json" --set Pointer.Value=60 \
    -o "$out/knob_again.png"
cmp "$out/knob.png" "$out/knob_again.png"

echo "wrote $out/led_on.png $out/bar_meter.png $out/graph.png $out/knob.png"
