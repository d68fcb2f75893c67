#!/bin/bash
# Usage: check_completions.sh PROGRAM COMPLETIONS_DIR WORK_DIR
# The completions know exactly the options --help lists; bash's completes them, the cases after
# --case and files (spaces too) after --settings and as paths, with or without bash-completion.
set -euo pipefail
program=$1
completions=$2
work=$3
rm -rf "$work"
mkdir -p "$work/music"
touch "$work/music/settings file.ini" "$work/music/song.mp3"

options=$("$program" --help | grep -oE '^ +(-[a-z], )?--[a-z][a-z-]*' | grep -oE -- '--[a-z-]+' | sort)
[[ -n $options ]] || { echo "no options in --help" >&2; exit 1; }
for file in "$completions/vellmark" "$completions/_vellmark"; do
    known=$(grep -oE -- '--[a-z][a-z-]*' "$file" | sort -u)
    if [[ $known != "$options" ]]; then
        echo "$(basename "$file") and --help know different options:" >&2
        diff <(echo "$options") <(echo "$known") >&2 || true
        exit 1
    fi
done
zsh -n "$completions/_vellmark"

# COMPREPLY for the words of a command line, the last one being completed, one a line.
complete_words() {
    local loader=$1
    shift
    bash --norc --noprofile -c '
        [[ -n $1 ]] && source "$1"
        source "$2"
        shift 2
        cd "$0"
        COMP_WORDS=("$@")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        COMP_LINE="$*"
        COMP_POINT=${#COMP_LINE}
        _vellmark vellmark "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
        printf "%s\n" "${COMPREPLY[@]}" | LC_ALL=C sort' "$work" "$loader" "$completions/vellmark" "$@"
}

expect() {
    local loader=$1 want=$2
    shift 2
    local got
    got=$(complete_words "$loader" "$@")
    if [[ $got != "$want" ]]; then
        echo "completing '$*' (${loader:-without bash-completion}) gave:" >&2
        echo "$got" >&2
        echo "instead of:" >&2
        echo "$want" >&2
        exit 1
    fi
}

loaders=("")
[[ -f /usr/share/bash-completion/bash_completion ]] && loaders+=(/usr/share/bash-completion/bash_completion)
for loader in "${loaders[@]}"; do
    expect "$loader" "--case" vellmark --preview --ca
    expect "$loader" $'--compose' vellmark --preview --com
    expect "$loader" $'--regex\n--rename\n--replace' vellmark --re
    expect "$loader" $'first\nlower\nnone\ntitle\nupper' vellmark --preview --case ''
    expect "$loader" "music/settings file.ini" vellmark --preview --settings music/se
    expect "$loader" $'music/settings file.ini\nmusic/song.mp3' vellmark --preview music/
    expect "$loader" "" vellmark --preview --masks ''
done
# zsh's completion system in a real interactive zsh on a terminal of its own: what Tab, twice,
# offers for the start of a command line.
zsh_offers() {
    local typed=$1
    fpath_dir=$(readlink -f "$completions") zsh -f -c '
        zmodload zsh/zpty
        zpty z "zsh -f -i"
        zpty -w z "PS1=\"> \"; fpath=($fpath_dir \$fpath); autoload -Uz compinit; compinit -u -D; cd $1"
        zpty -n -w z "$2"$'"'"'\t'"'"'
        sleep 0.5
        zpty -n -w z $'"'"'\t'"'"'
        sleep 0.5
        out=""
        while zpty -rt z chunk; do out+=$chunk; done
        zpty -d z
        print -r -- "$out"' zsh "$work" "$typed" | sed 's/\x1b\[[0-9;?]*[a-zA-Z]//g' | tr -d '\r'
}
offered=$(zsh_offers 'vellmark --preview --case ')
# Listed in columns, in alphabetical order.
grep -qE 'first +lower +none +title +upper' <<<"$offered" ||
    { echo "zsh does not offer the letter cases after --case: $offered" >&2; exit 1; }
offered=$(zsh_offers 'vellmark --preview --settings music/se')
grep -q 'settings\\ file.ini' <<<"$offered" ||
    { echo "zsh completes no settings file: $offered" >&2; exit 1; }
echo "completions: the options of --help, bash with and without bash-completion, zsh"
