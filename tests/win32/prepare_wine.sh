#!/bin/sh
# Readies the test's Wine prefix and X server for the window's tests: a
# keymap with the Russian layout beside the US one. The fonts stay those
# Wine gives a user (the window picks a face that Wine's text layout is
# safe with); faces that earlier versions of this script replaced in the
# prefix are given back.
set -e
setxkbmap -layout us,ru
for face in "MS Shell Dlg" "MS Shell Dlg 2" "Tahoma" "Arial" "MS Sans Serif" "Microsoft Sans Serif"; do
  wine reg delete 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /f >/dev/null 2>&1 || true
done
