#!/usr/bin/env python3
"""Writes the core's English catalogue (a sorted C++ table) from the Qt Linguist file.

Only finished translations go in: an unfinished, vanished or obsolete entry falls back to German at run
time, and the catalogue test names it.
"""
import sys
import xml.etree.ElementTree as ET


def literal(text):
    out = ['"']
    for ch in text:
        if ch == '\\':
            out.append('\\\\')
        elif ch == '"':
            out.append('\\"')
        elif ch == '\n':
            out.append('\\n')
        elif ch == '\t':
            out.append('\\t')
        elif ord(ch) < 0x20:
            out.append('\\%03o' % ord(ch))
        else:
            out.append(ch)
    out.append('"')
    return ''.join(out)


def main(ts_path, cpp_path):
    root = ET.parse(ts_path).getroot()
    entries = {}
    for ctx in root.iter('context'):
        name = ctx.findtext('name') or ''
        for msg in ctx.iter('message'):
            source = msg.findtext('source')
            tr = msg.find('translation')
            if source is None or tr is None or tr.get('type') in ('unfinished', 'vanished', 'obsolete'):
                continue
            if not tr.text:
                continue
            entries[(name, source)] = tr.text
    keys = sorted(entries, key=lambda k: (k[0].encode('utf-8'), k[1].encode('utf-8')))
    lines = ['// Generated from kavrion_en.ts by ts_to_cpp.py; edit the .ts file.',
             '#include "resources/language.h"', '', 'namespace kavrion {', '', 'namespace {', '',
             'constexpr CatalogueEntry kEnglish[] = {']
    for k in keys:
        lines.append('    {%s, %s, %s},' % (literal(k[0]), literal(k[1]), literal(entries[k])))
    if not keys:
        lines.append('    {"", "", ""},')
    lines += ['};', '', '} // namespace', '',
              'std::span<const CatalogueEntry> EnglishCatalogue() {',
              '    return std::span<const CatalogueEntry>(kEnglish).first(%d);' % len(keys), '}', '',
              '} // namespace kavrion', '']
    text = '\n'.join(lines)
    try:
        with open(cpp_path, encoding='utf-8') as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(cpp_path, 'w', encoding='utf-8') as f:
        f.write(text)


if __name__ == '__main__':
    main(sys.argv[1], sys.argv[2])
