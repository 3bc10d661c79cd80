// The hosted folder as a static host serves it, the page's WebAssembly however it comes, and the
// page where the browser cannot run the program. An update must reach a returning visitor
// whatever caching headers the host sends: by the second opening after it at the latest, and
// still open with no network.
// Usage: node --test tests/web/  (after cmake --workflow --preset web)

import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import { after, before, describe, test } from "node:test";

import {
  click, focused, launch, new_page, screen, shown, source_dir, text_of, wait_for_screen, wait_until,
  web_build, within,
} from "./page_driver.mjs";
import { site_files, static_host, version_of } from "./static_host.mjs";

/// The service worker that the build writes for `files` (name -> bytes), by the build's own
/// script, with the files that `worker` (the build's) keeps, in its order.
function built_worker(files, worker) {
  const kept = JSON.parse(`[${/^const files = \[(.*)\];$/m.exec(worker.toString("utf8"))[1]}]`)
    .filter((name) => name !== "./");
  const folder = mkdtempSync(path.join(os.tmpdir(), "tarvelimo-site-"));
  try {
    for (const name of kept) writeFileSync(path.join(folder, name), files.get(name));
    execFileSync("cmake", [`-DFILES=${kept.map((name) => path.join(folder, name)).join(";")}`,
      `-DTEMPLATE=${source_dir}/web/sw.js.in`, `-DOUTPUT=${folder}/sw.js`,
      "-P", `${source_dir}/cmake/WebServiceWorker.cmake`]);
    return readFileSync(path.join(folder, "sw.js"));
  } finally {
    rmSync(folder, { recursive: true });
  }
}

/// The name of the cache that `worker` fills.
function cache_of(worker) {
  return /^const cache_name = "(tarvelimo-[0-9a-f]{16})";$/m.exec(worker.toString("utf8"))?.[1];
}

/// The next version of `old`: another page (its heading marked), and the service worker that
/// the build writes for it.
function next_version(old, modified) {
  const files = new Map(old.files);
  const page = files.get("index.html").toString("utf8");
  files.set("index.html", Buffer.from(page.replace("<h1>", '<h1 data-version="2">'), "utf8"));
  files.set("sw.js", built_worker(files, old.files.get("sw.js")));
  return version_of(files, modified);
}

/// Opens the page at `url` in `context` as a visitor does, and gives the version it shows.
async function open_at(context, url) {
  const page = await new_page(context);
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

test("the worker is the one that the build writes for the folder, and a change to any one " +
  "of its files renames its cache", () => {
  const files = site_files();
  const worker = files.get("sw.js");
  assert.equal(built_worker(files, worker).toString("utf8"), worker.toString("utf8"));
  const kept = [...files.keys()].filter((name) => name !== "sw.js");
  assert.ok(kept.every((name) => worker.includes(`"${name}"`)), `a file not kept: ${worker}`);
  for (const name of kept) {
    const changed = new Map(files).set(name, Buffer.concat([files.get(name), Buffer.from("\n")]));
    assert.notEqual(cache_of(built_worker(changed, worker)), cache_of(worker), `${name} changed`);
  }
});

describe("an update reaches a returning visitor by the second opening", () => {
  const a_year_ago = new Date(Date.now() - 365 * 24 * 3600 * 1000);
  const first = version_of(site_files(), a_year_ago);
  const cases = {
    "Last-Modified alone (cached by the browser's own reckoning)": {},
    "max-age=600": { "cache-control": "max-age=600" },
    "no-cache": { "cache-control": "no-cache" },
  };
  for (const [name, headers] of Object.entries(cases)) {
    test(name, { timeout: 60000 }, async () => {
      const host = await static_host(headers);
      const context = await browser.new_context({});
      try {
        host.version = first;
        const visit = await open_at(context, host.url);
        await within(visit.page.evaluate(() => navigator.serviceWorker.ready.then(() => true)), 10,
          "the service worker to be ready");
        assert.equal(visit.version, "1");
        await visit.page.close();

        host.version = next_version(first, new Date());
        const new_cache = cache_of(host.version.files.get("sw.js"));
        assert.notEqual(new_cache, cache_of(first.files.get("sw.js")), "the new worker's cache");
        const first_opening = await open_at(context, host.url);
        // The new worker has taken over once the old one's cache is gone.
        await first_opening.page.evaluate(async (name) => {
          for (let tries = 0; tries < 100; ++tries) {
            const names = await caches.keys();
            if (names.length === 1 && names[0] === name) return;
            await new Promise((resolve) => setTimeout(resolve, 100));
          }
          throw new Error(`the caches, 10 s after the update: ${await caches.keys()}`);
        }, new_cache);
        await first_opening.page.close();
        const second_opening = await open_at(context, host.url);
        assert.equal(second_opening.version, "2", "the second opening after the update");
        await second_opening.page.close();

        await host.close();
        await context.set_offline(true);
        // As a shared link opens it, with a query that the page does not read.
        const offline = await open_at(context, `${host.url}?utm_source=whatsapp`);
        assert.equal(offline.version, "2", "offline, after the update");
      } finally {
        await context.close();
        await host.close();
      }
    });
  }
});

/// `page_text` with `head` added at the start of its head, before anything else runs.
const with_head = (page_text, head = "") => page_text.replace("<head>\n", `<head>\n${head}\n`);

/// Opens the page in a new context as `where` says: a copy of the page from disk, offline; or,
/// given `answer`, the hosted folder, its requests answered first by it (see static_host).
/// Either page has `head` added. Gives the page, its uncaught errors, and what closes it all.
async function open_where({ head, answer }) {
  let url;
  let close_where;
  if (answer === undefined) {
    const folder = mkdtempSync(path.join(os.tmpdir(), "tarvelimo-page-"));
    const file = path.join(folder, "tarvelimo.html");
    writeFileSync(file, with_head(readFileSync(path.join(web_build, "tarvelimo.html"), "utf8"),
      head));
    url = pathToFileURL(file).href;
    close_where = () => rmSync(folder, { recursive: true });
  } else {
    const host = await static_host({});
    const files = site_files();
    files.set("index.html", Buffer.from(with_head(files.get("index.html").toString("utf8"), head)));
    host.version = version_of(files, new Date());
    host.answer = answer;
    url = host.url;
    close_where = () => host.close();
  }
  const context = await browser.new_context({ offline: answer === undefined });
  const close = async () => {
    await context.close();
    await close_where();
  };
  try {
    const page = await new_page(context);
    await page.goto(url);
    return { page, errors: page.errors, close };
  } catch (error) {
    await close();
    throw error;
  }
}

/// Serves the module's bytes as `type`.
const module_as = (type) => (name, response, body) => {
  if (name !== "tarvelimo.wasm") return false;
  response.writeHead(200, { "content-type": type });
  response.end(body);
  return true;
};

/// Answers that the module is not there.
const module_not_found = (name, response) => {
  if (name !== "tarvelimo.wasm") return false;
  response.writeHead(404).end();
  return true;
};

/// What the status line says where the module did not arrive.
const not_loaded = /^Program tidak dapat dimuat karena halaman ini tidak tersambung ke servernya/;

/// A download of the module that breaks off as a network that goes mid-way does: the first half
/// of its bytes served as `type`, and the connection broken once the page holds the response,
/// every time, and not before: a script in the page's head tells the host (with a request for
/// "answered") when the page's fetch has been answered.
function broken_download(type) {
  const held = [];
  let broken = false;
  const head = `<script>
const page_fetch = fetch;
globalThis.fetch = (...args) => page_fetch(...args).then((response) => {
  page_fetch("answered");
  return response;
});
</script>`;
  const answer = (name, response, body) => {
    if (name === "answered") {
      broken = true;
      for (const module of held) module.socket.destroy();
      response.writeHead(204).end();
    } else if (name === "tarvelimo.wasm") {
      response.writeHead(200, { "content-type": type, "content-length": body.length });
      response.write(body.subarray(0, body.length >> 1));
      held.push(response);
      if (broken) response.socket.destroy();
    }
    return name === "answered" || name === "tarvelimo.wasm";
  };
  return { head, answer, reason: not_loaded };
}

describe("the page gets its WebAssembly from an older browser's page and another host's", () => {
  const cases = [
    ["from disk, where Uint8Array.fromBase64 is missing (Chrome before 140, Firefox before " +
      "133, Safari before 18.2)", { head: "<script>delete Uint8Array.fromBase64;</script>" }],
    ["hosted, served as application/octet-stream",
      { answer: module_as("application/octet-stream") }],
  ];
  for (const [name, where] of cases) {
    test(name, { timeout: 60000 }, async () => {
      const { page, errors, close } = await open_where(where);
      try {
        await wait_for_screen(page, "Masukkan pilihan : ", 10000);
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });
  }
});

describe("a browser that cannot run the program says so, in Indonesian, and why", () => {
  // Each a copy of the page from disk, with what the head adds before anything else runs, or the
  // hosted folder with its module served so.
  const cases = {
    "no WebAssembly at all (iOS Lockdown Mode)": {
      head: "<script>delete globalThis.WebAssembly;</script>",
      reason: /^Peramban ini tidak dapat menjalankan Tarvelimo karena tidak mendukung WebAssembly/,
    },
    "WebAssembly refused by the page's security policy": {
      head: `<meta http-equiv="Content-Security-Policy" content="script-src 'unsafe-inline'">`,
      reason: /^Peramban ini tidak dapat menjalankan Tarvelimo karena pengaturan keamanannya/,
    },
    "WebAssembly refused by the hosted page's security policy, its module streaming in": {
      head: '<meta http-equiv="Content-Security-Policy" ' +
        `content="script-src 'self' 'unsafe-inline'">`,
      answer: () => false,
      reason: /^Peramban ini tidak dapat menjalankan Tarvelimo karena pengaturan keamanannya/,
    },
    "its module not found on the host": { answer: module_not_found, reason: not_loaded },
    "a download of its module that breaks off, streamed": broken_download("application/wasm"),
    "a download of its module that breaks off, served as application/octet-stream":
      broken_download("application/octet-stream"),
  };
  for (const [name, { reason, ...where }] of Object.entries(cases)) {
    test(name, { timeout: 60000 }, async () => {
      const { page, errors, close } = await open_where(where);
      try {
        const status = () => text_of(page, "#status");
        await wait_until(async () => (await status()).includes("tidak dapat"), 10000,
          "the status line to say why").catch(async (error) => {
          throw new Error("the status line did not say why within 10 s; it says " +
            JSON.stringify(await status()), { cause: error });
        });
        const text = await status();
        assert.match(text, reason);
        assert.equal(text.split(". ").length, 1, `one sentence: ${text}`);
        assert.equal(await shown(page, "#again"), false);
        assert.equal(await screen(page), "", "the terminal shows nothing of the module's own");
        // Nothing can be typed, and nothing asks for keys: the terminal lets go of the focus, and
        // a click (a tap, which would open a phone's keyboard) does not give it back.
        assert.notEqual(await focused(page), "xterm-helper-textarea");
        await click(page, "#terminal");
        assert.notEqual(await focused(page), "xterm-helper-textarea");
        assert.deepEqual(errors, []);
      } finally {
        await close();
      }
    });
  }
});
