# SPDX-License-Identifier: Apache-2.0
# Shared by the layer checks (sourced): reads the components and the folders each may use, one
# line each ("folder: dep dep ...", "#" starting a comment), from the committed cmake/layers.txt
# (which the build holds each folder's DEPS to), and works out the folders each may reach through
# the folders it uses.
# Sets: folders (the component folders), reach[folder] (" dep dep ... ", the folder itself left out).
# Defines: owner <path>, the component that a path belongs to (the longest folder that holds it).

declare -A deps reach
folders=()
while IFS=: read -r folder uses; do
  case "$folder" in "" | "#"*) continue ;; esac
  folders+=("$folder")
  deps[$folder]="$uses"
done <"$1"

for folder in "${folders[@]}"; do
  seen=" "
  todo=(${deps[$folder]})
  while [ ${#todo[@]} -gt 0 ]; do
    next="${todo[0]}"
    todo=("${todo[@]:1}")
    case "$seen" in *" $next "*) continue ;; esac
    seen+="$next "
    todo+=(${deps[$next]:-})
  done
  reach[$folder]="$seen"
done

owner() {
  local best="" folder
  for folder in "${folders[@]}"; do
    case "$1" in "$folder"/*) [ ${#folder} -gt ${#best} ] && best="$folder" ;; esac
  done
  echo "$best"
}
