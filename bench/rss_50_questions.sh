#!/usr/bin/env bash
# Peak memory of the real program over a scripted headless session of 50 questions (Turkish, the
# packaged content): the script is fed one step at a time on standard input; each question's answer
# is read from a `dump`, spelled on the wheel and the solve waited out, and an opened card is
# collected. Prints the peak resident set (the kernel's maximum RSS of the process, VmHWM at exit).
#
#   bench/rss_50_questions.sh [PATH/TO/zelvuna]      (QUESTIONS=N for another count)
#
# Needs jq and GNU time (/usr/bin/time).
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
bin=${1:-$here/../build-h5/zelvuna}
questions=${QUESTIONS:-50}
for tool in jq /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "rss_50_questions: $tool is needed" >&2; exit 2; }
done
[[ -x $bin ]] || { echo "rss_50_questions: no program at $bin" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

coproc GAME {
  /usr/bin/time -f '%M %e' -o "$work/usage" "$bin" play --headless --data-dir "$work/data" --seed 1 --script - \
    2>"$work/stderr"
}
to_game=${GAME[1]}
from_game=${GAME[0]}

send() { printf '%s\n' "$*" >&"$to_game"; }
# One dump: the next line of output that is a JSON object.
state=
dump() {
  send dump
  local line
  while IFS= read -r line <&"$from_game"; do
    if [[ $line == '{'* ]]; then
      state=$line
      return 0
    fi
  done
  echo "rss_50_questions: the program stopped (see below)" >&2
  cat "$work/stderr" >&2
  exit 1
}
q() { jq -r "$1" <<<"$state"; }
shown() { q ".active | index(\"$1\") != null"; }

send wait 1
send click panelGenel/panelDilSec/goKutu/btnTurkce
send wait 1
send click panelGenel/panelMenu/btnPlay
send wait 2.5

cards=0
for ((i = 0; i < questions; ++i)); do
  dump
  # A card opened on the previous solve: let its opening play out, then collect it.
  if [[ $(shown panelKartGoster0) == true ]]; then
    send wait 6
    send click @KartOdulToplaButon
    send wait 3
    cards=$((cards + 1))
    dump
  fi
  answer=$(q .question.answer)
  if [[ -z $answer || $(q .flags.popupVarMi) == true ]]; then
    echo "rss_50_questions: question $i cannot be played: $(q -c '{question, active, popup}')" >&2
    exit 1
  fi
  send spell "$answer"
  send wait 7
done
dump
solved=$(q .counters.soru)
send quit
exec {to_game}>&-
wait "$GAME_PID" || true

read -r kb seconds <"$work/usage"
echo "questions solved: $solved (asked for $questions), cards opened: $cards"
echo "wall time: ${seconds} s"
echo "peak RSS: ${kb} kB ($((kb / 1024)) MiB)"
[[ $solved -ge $questions ]]
