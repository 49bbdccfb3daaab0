#!/bin/sh
# Readies the test's Wine prefix and X server for the window's tests: a
# keymap with the Russian layout beside the US one, and in place of the
# faces whose Russian text crashes Wine's text layout (Liberation Sans and
# the faces Wine maps to it), Nimbus Sans, which has their widths.
set -e
setxkbmap -layout us,ru
for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Arial" "MS Sans Serif" "Microsoft Sans Serif"; do
  wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ /d "Nimbus Sans" /f >/dev/null 2>&1
done
