#!/usr/bin/env python3
"""The English manual covers the German one page for page, and its links lead somewhere.

Each English page in docs/manual/en names the German page it renders with
<link rel="alternate" hreflang="de" href="../PAGE.html">.

usage: manual_test.py MANUAL_DIR
"""
import os
import sys
from html.parser import HTMLParser
from urllib.parse import urlsplit, unquote


class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.targets = []   # every href and src
        self.german = []    # the alternate German pages named
        self.lang = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == 'html':
            self.lang = a.get('lang')
        if tag == 'link' and a.get('rel') == 'alternate' and a.get('hreflang') == 'de':
            self.german.append(a.get('href', ''))
        for key in ('href', 'src'):
            if a.get(key) is not None:
                self.targets.append(a[key])


def parse(path):
    p = Page()
    with open(path, encoding='utf-8') as f:
        p.feed(f.read())
    return p


def problems(manual):
    english_dir = os.path.join(manual, 'en')
    german = sorted(n for n in os.listdir(manual) if n.endswith('.html'))
    english = sorted(n for n in os.listdir(english_dir) if n.endswith('.html')) if os.path.isdir(english_dir) else []
    out = []
    covered = {}
    for name in english:
        path = os.path.join(english_dir, name)
        page = parse(path)
        if page.lang != 'en':
            out.append('%s: not marked as English (lang=%r)' % (name, page.lang))
        if len(page.german) != 1:
            out.append('%s: names %d German pages, not one' % (name, len(page.german)))
        for target in page.targets:
            parts = urlsplit(target)
            if parts.scheme or parts.netloc:
                continue  # outside the manual
            if not parts.path:
                continue  # a place on the same page
            resolved = os.path.normpath(os.path.join(english_dir, unquote(parts.path)))
            if not os.path.isfile(resolved):
                out.append('%s: link to %s leads nowhere' % (name, target))
            elif target in page.german:
                if os.path.dirname(resolved) != os.path.normpath(manual):
                    out.append('%s: %s is not a German page' % (name, target))
                else:
                    covered.setdefault(os.path.basename(resolved), []).append(name)
    for name in german:
        if name not in covered:
            out.append('%s: no English page' % name)
        elif len(covered[name]) > 1:
            out.append('%s: several English pages: %s' % (name, ', '.join(covered[name])))
    return out


def main():
    found = problems(sys.argv[1])
    for p in found:
        print(p)
    print('%d problems' % len(found))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main())
