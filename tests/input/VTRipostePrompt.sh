# What the UIDemo block prompt runs read from their combat report: the demo enemy's riposte, the
# block prompt it brings up (kind 3, the blow from the left) and where its blow lands. Lines used:
# "prompt-shown <frame> <attacker> <skill> <kind>", "hit <frame> <attacker> <victim> <skill>
# <outcome> <health change> ...", "prompt-marked <frame> <attacker> <skill> <red> <green> <blue>"
# and "prompt-hidden <frame> <attacker> <skill>". Sourced by the runs' scripts.

# riposte_fail <combat report> <message>: the report's prompt and blow lines, then the message.
riposte_fail() {
  grep "^prompt\|^hit\|^miss\|^track" "$1" | tail -n 20
  echo "$2"
  exit 1
}

# riposte_prompt_frame <combat report>: the frame the riposte's block prompt came up, or nothing.
riposte_prompt_frame() {
  awk '$1 == "prompt-shown" && $3 == "demo_enemy" && $4 == "demo_enemy_riposte" && $5 == 3 { print $2; exit }' "$1"
}

# riposte_blow_frame <combat report> <after> [health change]: the first frame after <after> the
# riposte's blow struck the player (with that change of health when one is given), or nothing.
riposte_blow_frame() {
  awk -v after="$2" -v change="${3-}" '$1 == "hit" && $2 > after && $3 == "demo_enemy" && $4 == "char_hero" &&
    $5 == "demo_enemy_riposte" && $6 == "hit" && (change == "" || $7 == change) { print $2; exit }' "$1"
}

# riposte_prompt_marked <combat report> <frame> <red green blue>: the prompt's arrow took that
# colour at that frame.
riposte_prompt_marked() {
  grep -q "^prompt-marked $2 demo_enemy demo_enemy_riposte $3\$" "$1"
}
