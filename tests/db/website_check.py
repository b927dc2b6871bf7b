#!/usr/bin/python3
"""Reads a published web site as a browser's parser would.

Every .html file under the folder is parsed by html5lib (strictly when it is
UTF-8); its declared encoding must be the one html5lib used, its bytes must
decode in it without error, every link and picture must resolve to a file
(or an id on the page), no script may be there, every picture has an
alternative text and the security policy is declared. Prints a JSON object:
each page's path with its title, its text, its links and pictures, and
"errors" (empty when all is well).
"""
import json
import os
import re
import sys
import urllib.parse

import html5lib
import webencodings

CSP = "script-src 'none'; object-src 'none'; base-uri 'none'"


def text_of(element):
    return "".join(element.itertext())


def main(folder):
    pages = {}
    errors = []
    for root, _dirs, files in os.walk(folder):
        rel_root = os.path.relpath(root, folder)
        for name in sorted(files):
            # The site's own pages: index.html and the generation folders.
            if not name.endswith(".html"):
                continue
            if rel_root == "." and name != "index.html":
                continue
            if rel_root != "." and not rel_root.startswith("kalvenor-web-"):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, folder)
            data = open(path, "rb").read()
            m = re.search(rb'<meta charset="([^"]+)">', data[:1024])
            if not m:
                errors.append(f"{rel}: no charset declared in the first 1024 bytes")
                continue
            declared = m.group(1).decode("ascii")
            codec = webencodings.lookup(declared)
            strict = codec.name == "utf-8"
            parser = html5lib.HTMLParser(strict=strict, namespaceHTMLElements=False)
            try:
                doc = parser.parse(data)
            except Exception as e:  # strict mode raises on the first parse error
                errors.append(f"{rel}: parse error {e!r}")
                continue
            if parser.errors:
                errors.append(f"{rel}: parse errors {parser.errors[:3]}")
            used = parser.tokenizer.stream.charEncoding[0].name
            if used != codec.name:
                errors.append(f"{rel}: declared {declared}, parsed as {used}")
            try:
                data.decode(codec.codec_info.name, errors="strict")
            except UnicodeDecodeError as e:
                errors.append(f"{rel}: bytes not in {declared}: {e}")
            ids = {e.get("id") for e in doc.iter() if e.get("id")}
            links, pictures = [], []
            for e in doc.iter():
                if not isinstance(e.tag, str):
                    continue
                if e.tag == "script" or any(a.lower().startswith("on") for a in e.attrib):
                    errors.append(f"{rel}: script in <{e.tag}>")
                for attr in ("href", "src"):
                    target = e.get(attr)
                    if target is None or e.tag == "meta":
                        continue
                    (links if attr == "href" else pictures).append(target)
                    url = urllib.parse.urlsplit(target)
                    if url.scheme or url.netloc:
                        errors.append(f"{rel}: outside link {target}")
                        continue
                    if not url.path:
                        if url.fragment not in ids:
                            errors.append(f"{rel}: no id {url.fragment}")
                        continue
                    file = os.path.normpath(os.path.join(root, urllib.parse.unquote(url.path)))
                    if not os.path.isfile(file):
                        errors.append(f"{rel}: {target} does not resolve")
                if e.tag == "img" and not (e.get("alt") or "").strip():
                    errors.append(f"{rel}: picture without alternative text")
            csp = [e.get("content") for e in doc.iter("meta")
                   if (e.get("http-equiv") or "").lower() == "content-security-policy"]
            if csp != [CSP]:
                errors.append(f"{rel}: security policy {csp}")
            if not [e for e in doc.iter("meta") if e.get("name") == "viewport"]:
                errors.append(f"{rel}: no viewport")
            title = doc.find(".//title")
            body = doc.find(".//body")
            pages[rel.replace(os.sep, "/")] = {
                "encoding": codec.name,
                "title": text_of(title) if title is not None else "",
                "text": text_of(body) if body is not None else "",
                "links": links,
                "pictures": pictures,
            }
    json.dump({"pages": pages, "errors": errors}, sys.stdout, ensure_ascii=False)


if __name__ == "__main__":
    main(sys.argv[1])
