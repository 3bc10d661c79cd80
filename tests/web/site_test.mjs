// The hosted folder as a static host serves it, and the page where the browser cannot run the
// program. An update must reach a returning visitor whatever caching headers the host sends: by
// the second opening after it at the latest, and still open with no network.
// Usage: node --test tests/web/  (after cmake --workflow --preset web)

import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { createServer } from "node:http";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, test } from "node:test";

import { launch, screen, wait_for_screen, web_build } from "./page_driver.mjs";

const site = path.join(web_build, "site");
const types = { ".html": "text/html", ".js": "text/javascript", ".png": "image/png",
  ".wasm": "application/wasm", ".webmanifest": "application/manifest+json" };

/// The folder's files as a version of the site: name -> bytes, with its time of change.
function version_of(files, modified) {
  return { files, modified: new Date(Math.floor(modified.getTime() / 1000) * 1000) };
}

/// The next version of `old`: another page (its heading marked) and so another service worker,
/// whose cache is named after the new page, as a new build's is.
function next_version(old, modified) {
  const files = new Map(old.files);
  const page = files.get("index.html").toString("utf8");
  files.set("index.html", Buffer.from(page.replace("<h1>", '<h1 data-version="2">'), "utf8"));
  const worker = files.get("sw.js").toString("utf8");
  assert.match(worker, /"tarvelimo-[0-9a-f]{16}"/);
  files.set("sw.js", Buffer.from(worker.replace(/"tarvelimo-[0-9a-f]{16}"/,
    '"tarvelimo-0000000000000002"'), "utf8"));
  return version_of(files, modified);
}

/// A static host on 127.0.0.1 that serves `host.version` with `headers` on every file, and
/// answers If-Modified-Since as hosts do: 304 when the file has not changed since.
async function static_host(headers) {
  const host = { version: null };
  const server = createServer((request, response) => {
    const name = new URL(request.url, "http://x").pathname.replace(/^\//, "") || "index.html";
    const body = host.version.files.get(name);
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
  host.url = `http://127.0.0.1:${server.address().port}/`;
  host.close = () => new Promise((resolve) => server.close(resolve));
  return host;
}

/// Opens the page at `url` in `context` as a visitor does, and gives the version it shows.
async function open_at(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await wait_for_screen(page, "Masukkan pilihan : ");
  const version = await page.evaluate(() => document.querySelector("h1").dataset.version ?? "1");
  return { page, version };
}

let browser;
before(async () => {
  browser = await launch();
});
after(() => browser.close());

describe("an update reaches a returning visitor by the second opening", () => {
  const a_year_ago = new Date(Date.now() - 365 * 24 * 3600 * 1000);
  const files = new Map(readdirSync(site).map((name) => [name, readFileSync(path.join(site, name))]));
  const first = version_of(files, a_year_ago);
  const cases = {
    "Last-Modified alone (cached by the browser's own reckoning)": {},
    "max-age=600": { "cache-control": "max-age=600" },
    "no-cache": { "cache-control": "no-cache" },
  };
  for (const [name, headers] of Object.entries(cases)) {
    test(name, { timeout: 60000 }, async () => {
      const host = await static_host(headers);
      const context = await browser.newContext();
      try {
        host.version = first;
        const visit = await open_at(context, host.url);
        await visit.page.evaluate(() => navigator.serviceWorker.ready);
        assert.equal(visit.version, "1");
        await visit.page.close();

        host.version = next_version(first, new Date());
        const first_opening = await open_at(context, host.url);
        // The new worker has taken over once the old one's cache is gone.
        await first_opening.page.evaluate(async (name) => {
          for (let tries = 0; tries < 100; ++tries) {
            const names = await caches.keys();
            if (names.length === 1 && names[0] === name) return;
            await new Promise((resolve) => setTimeout(resolve, 100));
          }
          throw new Error(`the caches, 10 s after the update: ${await caches.keys()}`);
        }, "tarvelimo-0000000000000002");
        await first_opening.page.close();
        const second_opening = await open_at(context, host.url);
        assert.equal(second_opening.version, "2", "the second opening after the update");
        await second_opening.page.close();

        await host.close();
        await context.setOffline(true);
        const offline = await open_at(context, host.url);
        assert.equal(offline.version, "2", "offline, after the update");
      } finally {
        await context.close();
        await host.close();
      }
    });
  }
});

describe("a browser that cannot run the program says so, in Indonesian, and why", () => {
  const page_text = readFileSync(path.join(web_build, "tarvelimo.html"), "utf8");
  // Each a copy of the page from disk, with what the head adds before anything else runs.
  const cases = {
    "no WebAssembly at all (iOS Lockdown Mode)": {
      head: "<script>delete globalThis.WebAssembly;</script>",
      reason: /^Peramban ini tidak dapat menjalankan Tarvelimo karena tidak mendukung WebAssembly/,
    },
    "WebAssembly refused by the page's security policy": {
      head: `<meta http-equiv="Content-Security-Policy" content="script-src 'unsafe-inline'">`,
      reason: /^Peramban ini tidak dapat menjalankan Tarvelimo karena pengaturan keamanannya/,
    },
  };
  for (const [name, { head, reason }] of Object.entries(cases)) {
    test(name, { timeout: 60000 }, async () => {
      const folder = mkdtempSync(path.join(os.tmpdir(), "tarvelimo-page-"));
      const file = path.join(folder, "tarvelimo.html");
      writeFileSync(file, page_text.replace("<head>\n", `<head>\n${head}\n`));
      const context = await browser.newContext({ offline: true });
      try {
        const page = await context.newPage();
        const errors = [];
        page.on("pageerror", (error) => errors.push(error.message));
        await page.goto(pathToFileURL(file).href);
        const status = page.locator("#status");
        await status.filter({ hasText: "Tarvelimo karena" }).waitFor({ timeout: 10000 });
        const text = await status.textContent();
        assert.match(text, reason);
        assert.equal(text.split(". ").length, 1, `one sentence: ${text}`);
        assert.equal(await page.locator("#again").isHidden(), true);
        assert.equal(await screen(page), "", "the terminal shows nothing of the module's own");
        assert.deepEqual(errors, []);
      } finally {
        await context.close();
        rmSync(folder, { recursive: true });
      }
    });
  }
});
