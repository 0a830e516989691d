# SPDX-License-Identifier: MIT
# bash completion for torvik: the options, the formats after --export and --history, and for the
# words the .LOG, .DAT and .LST files (in any letter case) and the directories that may hold them.
# Installed as share/bash-completion/completions/torvik; it needs nothing of the bash-completion
# package.

# The options as the help lists them; those ending in "=" take a value.
_torvik_options="-h --help --version --export= --history= --dry-run -q --quiet --top= --wait= --"

# _torvik_words WORD: the files of the word ending in .LOG, .DAT or .LST in any letter case, the
# directories (readline adds their "/"), and /A where the word can be it.
_torvik_words() {
  local word=$1 name
  compopt -o filenames 2>/dev/null
  while IFS= read -r name; do
    if [[ -d $name ]]; then
      COMPREPLY+=("$name")
      continue
    fi
    case ${name,,} in
      *.log | *.dat | *.lst) COMPREPLY+=("$name") ;;
    esac
  done < <(compgen -f -- "$word")
  case ${word^^} in
    / | /A) COMPREPLY+=("/A") ;;
  esac
}

_torvik() {
  local cur=${COMP_WORDS[COMP_CWORD]}
  local prev=""
  [[ $COMP_CWORD -gt 0 ]] && prev=${COMP_WORDS[COMP_CWORD - 1]}
  COMPREPLY=()

  # The word after "--" is a word whatever it looks like.
  local i
  for ((i = 1; i < COMP_CWORD; i++)); do
    if [[ ${COMP_WORDS[i]} == "--" ]]; then
      _torvik_words "$cur"
      return 0
    fi
  done

  # The value of an option: COMP_WORDBREAKS splits --export=c into "--export", "=" and "c"; the
  # value may also be the next argument (--export c).
  local option=""
  if [[ $cur == "=" ]]; then
    option=$prev
    cur=""
  elif [[ $prev == "=" && $COMP_CWORD -gt 1 ]]; then
    option=${COMP_WORDS[COMP_CWORD - 2]}
  elif [[ $prev == --* && $cur != -* ]]; then
    option=$prev
  fi
  case ${option,,} in
    --export)
      mapfile -t COMPREPLY < <(compgen -W "csv json markdown html" -- "${cur,,}")
      return 0
      ;;
    --history)
      mapfile -t COMPREPLY < <(compgen -W "csv json html" -- "${cur,,}")
      return 0
      ;;
    --top | --wait)
      return 0
      ;;
  esac

  if [[ $cur == -* ]]; then
    local candidate
    for candidate in $_torvik_options; do
      [[ $candidate == "${cur,,}"* ]] && COMPREPLY+=("$candidate")
    done
    # An option that takes a value goes on right after its "=".
    [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
    return 0
  fi
  _torvik_words "$cur"
  return 0
}

complete -F _torvik torvik
