#!/usr/bin/env bash
# The bash completion of kavrion-check: commands, options per command, values and file names, and
# every option the checker's usage text names is offered.
# Usage: completion_test.sh KAVRION_CHECK COMPLETION_FILE
set -uo pipefail
export LC_ALL=C
check=$1 completion=$2
framework=/usr/share/bash-completion/bash_completion
[ -f "$framework" ] || { echo "bash-completion is not installed (scripts/deps.sh installs it)"; exit 1; }
# shellcheck source=/dev/null
source "$framework"
# shellcheck source=/dev/null
source "$completion"
scratch=$(mktemp -d /tmp/kavrion-completion-XXXXXX)
trap 'rm -rf "$scratch"' EXIT
touch "$scratch/mill.ini" "$scratch/part.sim" "$scratch/notes.txt"
cd "$scratch" || exit 1
failures=0

# The words offered for a command line whose last word is being completed, sorted, on one line.
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _kavrion_check kavrion-check "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect() { # expect WANTED WORDS...
    local wanted=$1
    shift
    local got
    got=$(offered "$@")
    if [ "$got" = "$wanted" ]; then
        echo "ok   '$*' -> $got"
    else
        echo "FAIL '$*' -> '$got', wanted '$wanted'"
        failures=$((failures + 1))
    fi
}

expect "run" kavrion-check r
expect "dump open run tol tools" kavrion-check ""
expect "--jobs --json --junit" kavrion-check run mill.ini --j
expect "--sarif --save-project --set --size --snapshot --strict" kavrion-check run --s
expect "heidenhain" kavrion-check dump --type h
expect "en" kavrion-check tools --lang e
expect "--lang" kavrion-check run mill.ini --l
expect "mill.ini" kavrion-check run ""
expect "part.sim" kavrion-check open ""
expect "mill.ini notes.txt part.sim" kavrion-check run --junit ""
expect "" kavrion-check run -j ""

# Every option of the usage texts is offered for its command.
for command in run open dump; do
    usage=$("$check" "$command" 2>&1 >/dev/null)
    mapfile -t options < <(grep -o -- '--[a-z-]*[a-z]' <<<"$usage" | sort -u)
    offeredOptions=" $(offered kavrion-check "$command" --) "
    for option in "${options[@]}"; do
        if [[ $offeredOptions != *" $option "* ]]; then
            echo "FAIL $command: $option of the usage text is not offered"
            failures=$((failures + 1))
        fi
    done
done

[ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
echo "all completions as expected"
