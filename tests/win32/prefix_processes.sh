#!/bin/sh
# The processes of the Wine prefix $WINEPREFIX, one a line as "left=NAME"
# (the name Linux keeps, cut to 15 bytes): those whose environment names
# the prefix, as Wine hands it on to every program it starts, this shell
# among them. A process that ends meanwhile is passed over.
for p in /proc/[0-9]*; do
  if { tr '\0' '\n' <"$p/environ" | grep -qx "WINEPREFIX=$WINEPREFIX"; } 2>/dev/null; then
    echo "left=$(cat "$p/comm" 2>/dev/null)"
  fi
done
