#!/bin/sh
# Brings the English catalogue up to date with the sources: new German texts come in as unfinished,
# texts no longer used go out. Translate the unfinished ones in Qt Linguist (or any editor) afterwards.
#   resources/translations/update.sh [CATALOGUE.ts [LUPDATE]]
# The core marks its texts with Tr(context, text) and, in tables, TextMark(context, text); the
# desktop program with tr() and its .ui forms.
set -eu
root="$(cd "$(dirname "$0")/../.." && pwd)"
ts="${1:-$root/resources/translations/kavrion_en.ts}"
lupdate="${2:-$(command -v lupdate || echo /usr/lib/qt6/bin/lupdate)}"
cd "$root"
"$lupdate" -silent -locations none -no-obsolete \
  -tr-function-alias QT_TRANSLATE_NOOP+=TextMark,translate+=Tr \
  -source-language de -target-language en \
  resources nc app tools gui setup -ts "$ts"
