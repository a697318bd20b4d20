# The manual page names every subcommand and every option that the program's own help
# lists, so that an option added to the command line cannot be left out of it.
source "$(dirname "$0")/common.bash"
page="$(dirname "$0")/../../packaging/marble-race.6"
[ -f "$page" ] || fail "no manual page at $page"
# The page writes a dash as \- (roff); read it back as plain text.
text=$(sed 's/\\-/-/g; s/\\f[BIRP]//g' "$page")

# check_help ARGS...: every --option and every subcommand in `marble-race ARGS --help`.
check_help() {
  local help
  help=$("$BIN" "$@" --help) || fail "marble-race $* --help failed"
  for option in $(printf '%s\n' "$help" | grep -oE -- '--[a-z][a-z-]*' | sort -u); do
    grep -qF -- "$option" <<< "$text" || fail "the manual page does not name $option (marble-race $* --help); add it to packaging/marble-race.6"
  done
  for sub in $(printf '%s\n' "$help" | sed -n '/^Subcommands:/,$p' | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p'); do
    grep -qE -- "(^|[ .])$sub( |$)" <<< "$text" || fail "the manual page does not name the command $sub (marble-race $* --help); add it to packaging/marble-race.6"
    check_help "$@" "$sub"
  done
}
check_help
echo "man page: ok"
