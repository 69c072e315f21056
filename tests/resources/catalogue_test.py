#!/usr/bin/env python3
"""The English catalogue is complete: lupdate run over the sources into a copy of the catalogue
finds no German text without its English entry, and no entry the sources no longer use.

usage: catalogue_test.py SOURCE_ROOT SCRATCH_DIR [LUPDATE]
"""
import os
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET


def messages(path):
    out = {}
    for ctx in ET.parse(path).getroot().iter('context'):
        name = ctx.findtext('name')
        for m in ctx.iter('message'):
            tr = m.find('translation')
            out[(name, m.findtext('source'))] = (tr.get('type') if tr is not None else 'missing',
                                                 tr.text if tr is not None else None)
    return out


def main():
    root, scratch = sys.argv[1], sys.argv[2]
    lupdate = sys.argv[3] if len(sys.argv) > 3 else shutil.which('lupdate') or '/usr/lib/qt6/bin/lupdate'
    if not os.path.exists(lupdate):
        print('lupdate not installed; skipped')
        return 77
    os.makedirs(scratch, exist_ok=True)
    original = os.path.join(root, 'resources/translations/kavrion_en.ts')
    copy = os.path.join(scratch, 'kavrion_en.ts')
    shutil.copyfile(original, copy)
    subprocess.run(['sh', os.path.join(root, 'resources/translations/update.sh'), copy, lupdate], check=True)
    before, after = messages(original), messages(copy)
    problems = []
    for key, (kind, text) in sorted(after.items()):
        if key not in before:
            problems.append('new German text without an English entry: %s: %r' % key)
        elif kind in ('unfinished', 'missing') or not text:
            problems.append('untranslated: %s: %r' % key)
    for key in sorted(set(before) - set(after)):
        problems.append('entry no longer used by the sources: %s: %r' % key)
    for p in problems:
        print(p)
    print('%d entries, %d problems' % (len(after), len(problems)))
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main())
