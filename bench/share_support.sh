# Sourced by the benchmarks that put a register's folder on a share: the tests' FUSE
# pass-through folder (dead_share_fs, built with the tests), which answers every call at once
# but, as a share does, tells the station of no change made in its backing folder.

# mount_share BUILD_DIR BACKING: mounts BACKING through dead_share_fs at a fresh folder, sets
# share (the mount point); fails when it cannot mount. unmount_share ends it.
mount_share() {
  local fs=$1/bin/dead_share_fs answer
  [ -x "$fs" ] || { echo "dead_share_fs is not built (libfuse3)" >&2; return 1; }
  share=$(mktemp -d)
  share_control=$(mktemp -u)
  mkfifo "$share_control" "$share_control.answer"
  "$fs" "$2" "$share" <"$share_control" >"$share_control.answer" 2>/dev/null &
  share_fs=$!
  exec 8>"$share_control"
  read -r -n 1 answer <"$share_control.answer" || true
  [ "$answer" = m ] || { echo "dead_share_fs did not mount $share" >&2; return 1; }
}

unmount_share() {
  [ -n "${share_fs-}" ] || return 0
  exec 8>&-
  wait "$share_fs" 2>/dev/null || true
  rm -f "$share_control" "$share_control.answer"
  rmdir "$share" 2>/dev/null || true
  share_fs=
}

# point_path_dat FILE FOLDER: record 1 of the pole display's PATH.DAT names FOLDER (a host
# path, taken as it stands), the rest of the file kept.
point_path_dat() {
  local rest
  rest=$(mktemp)
  tail -c +61 "$1" >"$rest"
  { printf '%-60s' "$2/"; cat "$rest"; } >"$1"
  rm -f "$rest"
}

# demo_register BUILD_DIR WHERE: a brimlet demo folder in a fresh folder (sets folder) with
# the program copied in; WHERE "share" puts its register folder behind mount_share. The
# caller's exit trap runs end_demo after killing its own processes.
demo_register() {
  folder=$(mktemp -d)
  "$1/bin/make_demo" brimlet "$folder" >/dev/null
  cp "$1/bin/brimlet" "$folder/"
  if [ "$2" = share ]; then
    mount_share "$1" "$folder/REGISTER"
    point_path_dat "$folder/PATH.DAT" "$share"
  fi
}

end_demo() {
  unmount_share
  [ -z "${folder-}" ] || rm -rf "$folder"
}
