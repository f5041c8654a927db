#!/usr/bin/env bash
# Each unpacked program's man page against its own --help: every option, command and exit status the help
# names must be an entry of the page's OPTIONS, COMMANDS or EXIT STATUS section, so an option added without
# its documentation fails here, and the page names no option the program has lost. The programs on the shared command line also keep its one help style.
# Usage: check-manuals.sh PACKAGE_BUILD_FOLDER
source "$(dirname "$0")/package-lib.sh"
unpack_package "${1:?package build folder}"

# Still on Qt's generated help; they leave this list when they read their command line the shared way.
own_help_style=()

# A page as its reader sees it: rendered wide, without hyphenation or emphasis.
render() { zcat "$1" | groff -man -Tascii -rLL=300n -rHY=0 -P-cbou 2>/dev/null; }

# The entries of one section of a rendered page: the first word of each tag, or of each comma-separated
# part of it ("-h, --help" gives -h and --help).
page_entries() {  # TEXT SECTION
  awk -v want="$2" '
    /^[A-Z][A-Z ]*$/ { inside = ($0 == want); next }
    inside && /^       [^ ]/ {
      n = split(substr($0, 8), parts, ", ")
      for (i = 1; i <= n; i++) { split(parts[i], w, " "); if (w[1] != "") print w[1] }
    }' <<<"$1" | sort -u
}

# Long options wherever the help names them; short ones from the name column of its Options block.
help_options() {
  {
    grep -oE -- '(^|[^A-Za-z0-9-])--[A-Za-z][A-Za-z0-9.-]*' <<<"$1" | sed -E 's/^[^-]//; s/[.-]+$//'
    awk '/^Options:/ { o = 1; next } o && /^$/ { o = 0 } o && /^  -[A-Za-z][, ]/ { print substr($0, 3, 2) }' <<<"$1"
  } | sort -u
}

# The first word of each entry of a block headed "Commands...": entries are indented rows, several to a row
# when separated by " | ".
help_commands() {
  awk '/^Commands/ { c = 1; next } c && /^$/ { c = 0 }
       c && /^  [^ ]/ { n = split(substr($0, 3), parts, / [|] /); for (i = 1; i <= n; i++) { split(parts[i], w, " "); print w[1] } }' \
    <<<"$1" | sort -u
}

# "Exit status: 0 done, 2 usage error, ..." gives 0 and 2.
help_exit_statuses() { grep -E '^Exit status:' <<<"$1" | grep -oE '(: |, )[0-9]+ ' | grep -oE '[0-9]+' | sort -u; }

# Names the help has that the page's section lacks.
expect_documented() {  # PROGRAM WHAT HELP_NAMES PAGE_ENTRIES
  local missing
  missing=$(comm -23 <(grep . <<<"$3") <(grep . <<<"$4") | tr '\n' ' ')
  [ -z "$missing" ] || fail "$1(1) does not document the $2 its --help names: $missing"
}

check_help_style() {  # PROGRAM HELP
  [[ "$(head -1 <<<"$2")" =~ ^Usage:\ $1\ \[options\]( .+)?$ ]] || fail "$1 --help does not start with 'Usage: $1 [options]'"
  grep -qx 'Options:' <<<"$2" || fail "$1 --help has no 'Options:' block"
  grep -qE '^  -h, --help +Show this help and exit\.$' <<<"$2" || fail "$1 --help lacks the shared -h, --help line"
  grep -qE "^  --version +Show the program's version and exit\.\$" <<<"$2" || fail "$1 --help lacks the shared --version line"
  local columns
  columns=$(awk '/^Options:/ { o = 1; next } o && /^$/ { o = 0 }
                 o && /^  -/ { match($0, /^  [^ ]+( [^ ]+)*  +/); print RLENGTH }' <<<"$2" | sort -u | wc -l)
  [ "$columns" -eq 1 ] || fail "$1 --help: the option descriptions do not start in one column"
}

for p in "${programs[@]}"; do
  page_file="$root/usr/share/man/man1/$p.1.gz"
  [ -s "$page_file" ] || { fail "no man page for $p"; continue; }
  if ! help=$(run_unpacked "$p" --help); then fail "$p --help failed: $help"; continue; fi
  warnings=$(zcat "$page_file" | groff -man -ww -z 2>&1)
  [ -z "$warnings" ] || fail "$p(1) has groff warnings: $warnings"
  page=$(render "$page_file")
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" EXAMPLES "SEE ALSO"; do
    grep -qx "$section" <<<"$page" || fail "$p(1) has no $section section"
  done
  grep -qE "^       $p - " <<<"$page" || fail "$p(1) does not name $p in its NAME section"

  expect_documented "$p" options "$(help_options "$help")" "$(page_entries "$page" OPTIONS)"
  stale=$(comm -13 <(help_options "$help") <(page_entries "$page" OPTIONS | grep -- '^-') | tr '\n' ' ')
  [ -z "$stale" ] || fail "$p(1) documents options its --help does not name: $stale"
  expect_documented "$p" commands "$(help_commands "$help")" "$(page_entries "$page" COMMANDS)"
  expect_documented "$p" "exit statuses" "$(help_exit_statuses "$help")" "$(page_entries "$page" "EXIT STATUS")"
  echo "$p: options $(help_options "$help" | wc -l), commands $(help_commands "$help" | wc -l), exit statuses $(help_exit_statuses "$help" | wc -l) named by --help"

  if [[ " ${own_help_style[*]} " == *" $p "* ]]; then
    echo "NOTE: $p still prints Qt's generated help; its style is not checked"
  else
    check_help_style "$p" "$help"
  fi
done

finish "man pages and --help of ${programs[*]}"
