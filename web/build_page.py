#!/usr/bin/python3
"""Puts the page together as one file that needs nothing beside it: xterm.js and its CSS, the
program's module (with its WebAssembly inside) and the page's own modules, written into the
template's @NAME@ places, and the icon as a data URL.

A module inlined in a page cannot import another by its path, so the page's own modules are
joined, in the order given, into one module script: their lines that import one another are
dropped and their exports become plain declarations.
Usage: build_page.py TEMPLATE OUTPUT XTERM_CSS XTERM_JS MODULE_JS ICON_PNG PAGE_MODULE...
"""

import base64
import re
import sys


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def joined_modules(paths):
    parts = []
    for path in paths:
        text = re.sub(r'^import .* from "\./[^"]*";\n', "", read(path), flags=re.M)
        parts.append(re.sub(r"^export ", "", text, flags=re.M))
    return "".join(parts)


def main():
    template, output, xterm_css, xterm_js, module_js, icon, *modules = sys.argv[1:]
    with open(icon, "rb") as f:
        icon_url = "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")
    places = {
        "XTERM_CSS": read(xterm_css),
        "XTERM_JS": read(xterm_js),
        "MODULE_JS": read(module_js),
        "PAGE_JS": joined_modules(modules),
        "ICON": icon_url,
    }
    for name, text in places.items():
        if "</script" in text.lower():
            sys.exit(f"build_page.py: {name} would end its script element early")
    page = re.sub(r"@([A-Z_]+)@", lambda m: places[m.group(1)], read(template))
    with open(output, "w", encoding="utf-8", newline="\n") as f:
        f.write(page)


if __name__ == "__main__":
    main()
