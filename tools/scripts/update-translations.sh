#!/usr/bin/env bash
# Brings translations/orbelle_en.ts up to date with the sources, then fills in the English texts
# that translations/pending/*.tsv carry (one "context<TAB>source<TAB>English" a line, a newline in
# a text written \n, a tab \t, a carriage return \r, a backslash \\), marks them finished and
# deletes every .tsv whose lines all found their text. Running it again changes nothing.
#
#   tools/scripts/update-translations.sh [--check FILE]
#
# --check FILE: writes the up-to-date translation file to FILE instead, keeping texts the code no
# longer has (marked vanished) and reading no pending file; the translation test reads it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$root"

ts=translations/orbelle_en.ts
pending_dir=translations/pending
# The folders whose sources hold the player's texts.
source_dirs=(platform mci device desktop skin engine startup panel shell video sidewindows tools/orbelle-export)

lupdate="${LUPDATE:-}"
if [ -z "$lupdate" ]; then
  for candidate in /usr/lib/qt6/bin/lupdate "$(command -v lupdate6 || true)" "$(command -v lupdate || true)"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then lupdate="$candidate"; break; fi
  done
fi
[ -n "$lupdate" ] || { echo "lupdate not found (Debian package qt6-l10n-tools)" >&2; exit 2; }

run_lupdate() {  # run_lupdate TS-FILE [extra options]
  local out="$1"; shift
  "$lupdate" -silent -I "$root" -locations none -source-language ja -target-language en "$@" \
    "${source_dirs[@]}" -ts "$out" >&2
}

if [ "${1:-}" = "--check" ]; then
  [ -n "${2:-}" ] || { echo "usage: $0 [--check FILE]" >&2; exit 2; }
  cp "$ts" "$2"
  run_lupdate "$2"
  exit 0
fi

mkdir -p translations
run_lupdate "$ts" -no-obsolete

shopt -s nullglob
pending=("$pending_dir"/*.tsv)
[ ${#pending[@]} -eq 0 ] && exit 0

status=0
python3 - "$ts" "${pending[@]}" <<'PY' || status=$?
import os
import sys
import xml.etree.ElementTree as ET

ts_path, tsv_paths = sys.argv[1], sys.argv[2:]

def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            n = text[i + 1]
            out.append({"n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(n, "\\" + n))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)

# lupdate writes a character XML cannot hold raw (a carriage return) as <byte value="xd"/>.
def read_text(element):
    parts = [element.text or ""]
    for child in element:
        if child.tag == "byte":
            value = child.get("value", "")
            parts.append(chr(int(value[1:], 16) if value.startswith("x") else int(value)))
        parts.append(child.tail or "")
    return "".join(parts)

def write_text(element, text):
    for child in list(element):
        element.remove(child)
    pieces = text.split("\r")
    element.text = pieces[0]
    for piece in pieces[1:]:
        byte = ET.SubElement(element, "byte", {"value": "xd"})
        byte.tail = piece

def plain(text):
    return text.replace("\r\n", "\n").replace("\r", "\n")

tree = ET.parse(ts_path)
messages = []  # (context, source, message element)
for context in tree.getroot().iter("context"):
    name = context.findtext("name") or ""
    for message in context.iter("message"):
        source = message.find("source")
        if source is not None:
            messages.append((name, read_text(source), message))

def bare(context):
    return context.rsplit("::", 1)[-1]

def find(context, source):
    # The context as written, then its class name without namespaces, then the source alone when
    # only one context holds it; a source written with \n matches one written with \r\n.
    for same in (lambda a, b: a == b, lambda a, b: plain(a) == plain(b)):
        exact = [m for c, s, m in messages if c == context and same(s, source)]
        if exact:
            return exact
        by_class = [m for c, s, m in messages if bare(c) == bare(context) and same(s, source)]
        if by_class:
            return by_class
        anywhere = [(c, m) for c, s, m in messages if same(s, source)]
        if len({c for c, _ in anywhere}) == 1:
            return [m for _, m in anywhere]
    return []

def english_for(source, english):
    # A source with carriage returns keeps them in its English too.
    if "\r\n" in source and "\r" not in english:
        return english.replace("\n", "\r\n")
    return english

failed = False
used = []
for path in tsv_paths:
    complete = True
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if line.endswith("\r"):
                line = line[:-1]
            if not line.strip():
                continue
            fields = line.split("\t")
            if len(fields) != 3:
                print(f"{path}:{number}: not context<TAB>source<TAB>English", file=sys.stderr)
                complete = False
                continue
            context, source, english = fields[0].strip(), unescape(fields[1]), unescape(fields[2])
            found = find(context, source)
            if not found or not english:
                print(f"{path}:{number}: no text {source!r} in context {context!r} in the sources",
                      file=sys.stderr)
                complete = False
                continue
            for message in found:
                translation = message.find("translation")
                if translation is None:
                    translation = ET.SubElement(message, "translation")
                write_text(translation, english_for(read_text(message.find("source")), english))
                translation.attrib.pop("type", None)
    if complete:
        used.append(path)
    else:
        failed = True

tree.write(ts_path, encoding="utf-8", xml_declaration=True)
for path in used:
    os.remove(path)
sys.exit(1 if failed else 0)
PY

# lupdate writes the file back in its own layout, so that a second run changes nothing.
run_lupdate "$ts" -no-obsolete
rmdir "$pending_dir" 2>/dev/null || true
[ "$status" -eq 0 ] || echo "Some pending lines were kept (see above)." >&2
exit "$status"
