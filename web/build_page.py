#!/usr/bin/python3
"""Puts the page together twice from one template: as one file that needs nothing beside it, and
as the folder that a static host serves.

The single page carries everything inside it: xterm.js and its CSS, the program's module, its
WebAssembly in base64 (which web/program.js compiles), the page's own modules and the icons as
data URLs. The hosted page keeps only the CSS inside and names the scripts and the WebAssembly as
files beside it, so that it paints before they arrive and the WebAssembly compiles as it streams
in; those files are written beside it (the home-screen icon is there already).

A module inlined in a page cannot import another by its path, so the page's own modules are
joined, in the order given, into one module script: their lines that import one another are
dropped and their exports become plain declarations. xterm comes as its ES module build, the
smaller of its two, made a classic script that defines Terminal and nothing else, without the
name of its source map, which is not shipped.
Usage: build_page.py TEMPLATE PAGE SITE XTERM_CSS XTERM_MJS MODULE_JS MODULE_WASM ICON_PNG
                     TOUCH_ICON_PNG PAGE_MODULE...
"""

import base64
import os
import re
import sys


def data_url(path):
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode("ascii")


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def write(path, text):
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)


def joined_modules(paths):
    parts = []
    for path in paths:
        text = re.sub(r'^import .* from "\./[^"]*";\n', "", read(path), flags=re.M)
        parts.append(re.sub(r"^export ", "", text, flags=re.M))
    return "".join(parts)


def xterm_script(path):
    found = re.fullmatch(r"(.*)export\{(\w+) as Terminal\};\s*(//# sourceMappingURL=\S*\s*)?",
                         read(path), flags=re.S)
    if found is None:
        sys.exit(f"build_page.py: {path} does not end by exporting Terminal alone")
    return f'const Terminal = (() => {{\n"use strict";\n{found[1]}\nreturn {found[2]};\n}})();\n'


def inline_script(text, kind=None):
    if "</script" in text.lower():
        sys.exit("build_page.py: a script would end its element early")
    attributes = "" if kind is None else f' type="{kind}"'
    attributes += ' id="program-wasm"' if kind == "application/wasm" else ""
    return f"<script{attributes}>\n{text}\n</script>"


def main():
    template, page, site, xterm_css, xterm_mjs, module_js, module_wasm, icon, touch_icon, \
        *modules = sys.argv[1:]
    with open(module_wasm, "rb") as f:
        wasm = f.read()
    scripts = {
        "xterm.js": xterm_script(xterm_mjs),
        "tarvelimo.js": read(module_js),
        "page.js": joined_modules(modules),
    }
    template_text = read(template)

    def filled(places):
        places = {"XTERM_CSS": read(xterm_css), "ICON": data_url(icon), **places}
        return re.sub(r"@([A-Z_]+)@", lambda m: places[m.group(1)], template_text)

    write(page, filled({
        "TOUCH_ICON": data_url(touch_icon),
        "PRELOAD": "",
        "SCRIPTS": "\n".join([
            inline_script(scripts["xterm.js"]),
            inline_script(base64.b64encode(wasm).decode("ascii"), "application/wasm"),
            inline_script(scripts["tarvelimo.js"]),
            inline_script(scripts["page.js"], "module"),
        ]),
    }))
    write(os.path.join(site, "index.html"), filled({
        "TOUCH_ICON": os.path.basename(touch_icon),
        "PRELOAD": '<link rel="preload" href="tarvelimo.wasm" as="fetch" type="application/wasm"'
                   ' crossorigin>',
        "SCRIPTS": "\n".join([
            '<script src="xterm.js" defer></script>',
            '<script src="tarvelimo.js" defer></script>',
            '<script src="page.js" type="module"></script>',
        ]),
    }))
    for name, text in scripts.items():
        write(os.path.join(site, name), text)
    with open(os.path.join(site, "tarvelimo.wasm"), "wb") as f:
        f.write(wasm)


if __name__ == "__main__":
    main()
