// A static host on 127.0.0.1 for the browser tests: the hosted folder that the web build writes,
// or a version of it, served as a static host serves files.

import { readFileSync, readdirSync } from "node:fs";
import { createServer } from "node:http";
import path from "node:path";

import { web_build } from "./page_driver.mjs";

/// The hosted folder, as the build writes it.
export const site = path.join(web_build, "site");
const types = { ".html": "text/html", ".js": "text/javascript", ".png": "image/png",
  ".wasm": "application/wasm", ".webmanifest": "application/manifest+json" };

/// The hosted folder's files as the build wrote them: name -> bytes.
export const site_files = () =>
  new Map(readdirSync(site).map((name) => [name, readFileSync(path.join(site, name))]));

/// The folder's files as a version of the site: name -> bytes, with its time of change.
export function version_of(files, modified) {
  return { files, modified: new Date(Math.floor(modified.getTime() / 1000) * 1000) };
}

/// A static host that serves `host.version` (the built folder, unless set) with `headers` on
/// every file, and answers If-Modified-Since as hosts do: 304 when the file has not changed
/// since. Where set, `host.answer(name, response, body)` answers first, and is true where it
/// did. `host.close()` ends its connections too; it keeps no test running.
export async function static_host(headers = {}) {
  const host = { version: version_of(site_files(), new Date()) };
  const server = createServer((request, response) => {
    const name = new URL(request.url, "http://x").pathname.replace(/^\//, "") || "index.html";
    const body = host.version.files.get(name);
    if (host.answer?.(name, response, body)) return;
    if (body === undefined) {
      response.writeHead(404).end();
      return;
    }
    const since = Date.parse(request.headers["if-modified-since"] ?? "");
    const common = { "last-modified": host.version.modified.toUTCString(), ...headers };
    if (since >= host.version.modified.getTime()) {
      response.writeHead(304, common).end();
      return;
    }
    response.writeHead(200, { "content-type": types[path.extname(name)], ...common });
    response.end(body);
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  server.unref();
  host.url = `http://127.0.0.1:${server.address().port}/`;
  host.close = () => new Promise((resolve) => {
    server.close(resolve);
    server.closeAllConnections();
  });
  return host;
}
