// The page's figures: its size; Lighthouse's scores for the hosted folder served compressed, as
// static hosts serve it; what paints before the module is compiled; compilations and instances
// over restarts, and the renderer's memory over a thousand of them; the time to the first prompt
// against the native program's start; and a pasted session of many conversions through the page
// against the native program on the same session, alternating.
// Figures, not a test: nothing here fails for being slow.
// Usage: node bench/page_bench.mjs [NATIVE_PROGRAM] [CONVERSIONS] [RUNS] [RESTARTS]
// (after cmake --workflow --preset web and a native build; build/release/tarvelimo by default)

import { spawn } from "node:child_process";
import { readFileSync, readdirSync } from "node:fs";
import { createServer } from "node:http";
import os from "node:os";
import path from "node:path";
import { gzipSync } from "node:zlib";

import * as chrome_launcher from "chrome-launcher";
import lighthouse from "lighthouse";
import desktop_config from "lighthouse/core/config/desktop-config.js";

import {
  launch, page_url, source_dir, text_of, wait_for_screen, wait_until,
  web_build,
} from "../tests/web/page_driver.mjs";

const native = path.resolve(process.argv[2] ?? `${source_dir}/build/release/tarvelimo`);
const conversions = Number(process.argv[3] ?? 1000);
const runs = Number(process.argv[4] ?? 5);
const restarts = Number(process.argv[5] ?? 1000);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kib = (bytes) => (bytes / 1024).toFixed(1);
const gzipped = (bytes) => gzipSync(bytes, { level: 9 });

/// `count` conversions in all four directions, each answered Y but the last: every line the
/// input of a prompt.
function session(count) {
  const lines = [];
  for (let i = 0; i < count; ++i) {
    const value = (i * 2654435761) % 2147483648;
    const [letter, base] = [["A", 10], ["B", 2], ["C", 8], ["D", 16]][i % 4];
    lines.push(letter, value.toString(base).toUpperCase(), i + 1 < count ? "y" : "n");
  }
  return lines.join("\n") + "\n";
}

/// Milliseconds that the native program takes on a pipe, its output read from a pipe: until it
/// has ended after `input`, or with no input until its first prompt has arrived.
function native_time(input) {
  return new Promise((resolve, reject) => {
    const start = performance.now();
    const child = spawn(native, [], { stdio: ["pipe", "pipe", "inherit"] });
    let output = "";
    child.stdout.on("data", (data) => {
      output += data.toString("latin1");
      if (input === null && output.includes("Masukkan pilihan : ")) {
        resolve(performance.now() - start);
        child.stdin.end();
      }
    });
    child.on("error", reject);
    child.on("close", (status) => {
      if (status !== 0) reject(new Error(`${native} ended with status ${status}`));
      else if (input !== null) resolve(performance.now() - start);
    });
    if (input !== null) child.stdin.end(input);
  });
}

/// The hosted folder on 127.0.0.1, compressed as static hosts send it (gzip, where the browser
/// takes it) with a cache lifetime of ten minutes.
async function static_host() {
  const site = path.join(web_build, "site");
  const types = { ".html": "text/html; charset=utf-8", ".js": "text/javascript",
    ".png": "image/png", ".wasm": "application/wasm", ".webmanifest": "application/manifest+json" };
  const files = new Map(readdirSync(site).map((name) => {
    const body = readFileSync(path.join(site, name));
    return [name, { body, compressed: name.endsWith(".png") ? null : gzipped(body) }];
  }));
  const server = createServer((request, response) => {
    const name = new URL(request.url, "http://x").pathname.replace(/^\//, "") || "index.html";
    const file = files.get(name);
    if (file === undefined) {
      response.writeHead(404).end();
      return;
    }
    const headers = { "content-type": types[path.extname(name)], "cache-control": "max-age=600" };
    if (file.compressed !== null && /\bgzip\b/.test(request.headers["accept-encoding"] ?? "")) {
      response.writeHead(200, { ...headers, "content-encoding": "gzip", vary: "accept-encoding" });
      response.end(file.compressed);
    } else {
      response.writeHead(200, headers);
      response.end(file.body);
    }
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { server, files, url: `http://127.0.0.1:${server.address().port}/` };
}

/// Lighthouse's four scores and the legibility audit for `url`, with its mobile settings or its
/// desktop ones, each a fresh Chromium of its own.
async function lighthouse_scores(url, desktop) {
  const chromium = process.env.TARVELIMO_CHROMIUM ?? "/usr/bin/chromium";
  const chrome = await chrome_launcher.launch({
    chromePath: chromium,
    chromeFlags: ["--headless=new", "--disable-gpu", "--no-first-run",
      ...(process.getuid?.() === 0 ? ["--no-sandbox"] : [])],
  });
  try {
    const { lhr } = await lighthouse(url, { port: chrome.port, output: "json", logLevel: "error" },
      desktop ? desktop_config : undefined);
    const scores = Object.fromEntries(Object.entries(lhr.categories)
      .map(([name, category]) => [name, Math.round(category.score * 100)]));
    const audit = (name) => lhr.audits[name];
    return {
      ...scores,
      font_size: { 1: "passes", null: "not applied" }[audit("font-size").score] ??
        `fails (${audit("font-size").displayValue})`,
      fcp: audit("first-contentful-paint").numericValue,
      lcp: audit("largest-contentful-paint").numericValue,
      tbt: audit("total-blocking-time").numericValue,
    };
  } finally {
    await chrome.kill();
  }
}

/// Makes every page of `context` note when xterm has first taken in the program's first prompt,
/// in ms from its navigation (globalThis.first_prompt_at), without a round trip to this process.
function note_first_prompt(context) {
  return context.add_init_script(() => {
    let kept;
    Object.defineProperty(globalThis, "tarvelimo", {
      configurable: true,
      get: () => kept,
      set(value) {
        kept = value;
        const { terminal } = value;
        const noted = terminal.onWriteParsed(() => {
          const buffer = terminal.buffer.active;
          for (let row = 0; row < terminal.rows; ++row) {
            if (buffer.getLine(buffer.baseY + row)?.translateToString(true)
              .includes("Masukkan pilihan : ")) {
              globalThis.first_prompt_at = performance.now();
              noted.dispose();
              return;
            }
          }
        });
      },
    });
  });
}

/// When the page first painted, when its module was compiled and when its first prompt was
/// there, in ms from its navigation.
function paint_compile_prompt(page) {
  return page.evaluate(() => ({
    paint: performance.getEntriesByName("first-contentful-paint")[0]?.startTime,
    compiled: performance.getEntriesByName("tarvelimo-compiled")[0]?.startTime,
    prompt: globalThis.first_prompt_at,
  }));
}

/// Opens the page as open_page does, noting its first prompt where `noting`, in a page whose
/// calls may take as long as they take: a thousand restarts, or conversions pasted, take a while.
async function open_noting(browser, { url = page_url, offline = true, noting = true } = {}) {
  const context = await browser.new_context({ offline });
  if (noting) await note_first_prompt(context);
  const page = await context.new_page();
  await page.goto(url);
  await wait_for_screen(page, "Masukkan pilihan : ");
  return { context, page };
}

/// Restarts the run in the page `count` times, by Ctrl-C and Enter, each until its first prompt.
function restart(page, count) {
  return page.evaluate(async (times) => {
    const { terminal } = globalThis.tarvelimo;
    const prompt_shown = () => {
      const buffer = terminal.buffer.active;
      for (let row = 0; row < terminal.rows; ++row) {
        const line = buffer.getLine(buffer.baseY + row)?.translateToString(true);
        if (line?.includes("Masukkan pilihan : ")) return true;
      }
      return false;
    };
    for (let time = 0; time < times; ++time) {
      terminal.input("\x03");
      terminal.input("\r");
      while (!prompt_shown()) await new Promise((resolve) => setTimeout(resolve, 1));
    }
  }, count);
}

/// The browser's renderers after a collection of garbage: pid -> resident memory in MiB, and the
/// CPU time that each has had, in s.
async function renderers(browser_session, page_session) {
  await page_session.send("HeapProfiler.collectGarbage");
  const { processInfo } = await browser_session.send("SystemInfo.getProcessInfo");
  const found = new Map();
  for (const { type, id, cpuTime } of processInfo) {
    if (type !== "renderer") continue;
    const resident = /VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${id}/status`, "utf8"))[1];
    found.set(id, { mib: Number(resident) / 1024, cpu: cpuTime });
  }
  return found;
}

console.log(`machine: ${os.cpus().length} cores, load average ${os.loadavg().map((load) => load.toFixed(1)).join(", ")}`);

const page_bytes = readFileSync(`${web_build}/tarvelimo.html`);
console.log(`single page: ${kib(page_bytes.length)} KiB, ${kib(gzipped(page_bytes).length)} KiB gzipped`);
const host = await static_host();
const sent = [...host.files].map(([name, file]) => [name, (file.compressed ?? file.body).length]);
console.log(`hosted folder, as sent compressed: ${sent.map(([name, bytes]) => `${name} ${kib(bytes)}`).join(", ")} KiB`);

try {
  for (const desktop of [false, true]) {
    const results = [];
    for (let run = 0; run < runs; ++run) results.push(await lighthouse_scores(host.url, desktop));
    const of = (key) => median(results.map((result) => result[key]));
    console.log(`Lighthouse ${desktop ? "desktop" : "mobile"}, hosted folder served gzipped ` +
      `(medians of ${runs}): performance ${of("performance")} ` +
      `(each: ${results.map((result) => result.performance).join(", ")}), accessibility ` +
      `${of("accessibility")}, best practices ${of("best-practices")}, SEO ${of("seo")}; ` +
      `font-size ${results[0].font_size}; first contentful paint ${of("fcp").toFixed(0)} ms, ` +
      `largest ${of("lcp").toFixed(0)} ms, total blocking ${of("tbt").toFixed(0)} ms`);
  }

  const browser = await launch();
  try {
    const input = session(conversions);
    // The first paint and the module's compilation, and the first prompt, from the start of
    // navigation, each time in a fresh context: the single page from disk, and the hosted one.
    for (const [what, options] of [["single page from disk", {}],
      ["hosted page, served", { url: host.url, offline: false }]]) {
      const times = [];
      for (let run = 0; run < runs; ++run) {
        const { page, context } = await open_noting(browser, options);
        times.push(await paint_compile_prompt(page));
        await context.close();
      }
      const of = (key) => median(times.map((time) => time[key])).toFixed(0);
      console.log(`${what}: first paint ${of("paint")} ms, module compiled ${of("compiled")} ms, ` +
        `first prompt ${of("prompt")} ms (medians of ${runs}; painted before compiled in ` +
        `${times.filter((time) => time.paint < time.compiled).length} of ${runs})`);
    }

    // Compilations and instances over restarts, counted where the page calls WebAssembly.
    {
      const context = await browser.new_context({ offline: true });
      await context.add_init_script(() => {
        globalThis.webassembly_calls = { compile: 0, instantiate: 0 };
        for (const name of ["compile", "compileStreaming", "instantiate", "instantiateStreaming"]) {
          const original = WebAssembly[name];
          // Instantiating from bytes compiles them too; only from a Module is it an instance alone.
          WebAssembly[name] = function (...args) {
            const from_module = args[0] instanceof WebAssembly.Module;
            ++globalThis.webassembly_calls[from_module ? "instantiate" : "compile"];
            return original.apply(this, args);
          };
        }
        // The page compiles the bytes that it carries with the constructor, at once. Its probe
        // of whether WebAssembly runs at all, a module's 8-byte header, compiles no program.
        WebAssembly.Module = new Proxy(WebAssembly.Module, {
          construct(target, args) {
            if (args[0]?.byteLength > 8) ++globalThis.webassembly_calls.compile;
            return Reflect.construct(target, args);
          },
        });
      });
      const page = await context.new_page();
      await page.goto(page_url);
      await wait_until(() => page.evaluate(() => globalThis.webassembly_calls.instantiate === 1),
        30000, "the first instance");
      await restart(page, 10);
      const calls = await page.evaluate(() => globalThis.webassembly_calls);
      console.log(`one visit, 11 runs: ${calls.compile} compilation(s), ${calls.instantiate} instances`);
      await context.close();
    }

    // The renderer's memory over many restarts: the page's own renderer (the one that works
    // while the page restarts), and all of the browser's renderers together.
    {
      const { page, context } = await open_noting(browser, { noting: false });
      const browser_session = await browser.cdp();
      const page_session = await page.cdp();
      const counts = [0, 100, restarts];
      const taken = [await renderers(browser_session, page_session)];
      for (let step = 1; step < counts.length; ++step) {
        await restart(page, counts[step] - counts[step - 1]);
        taken.push(await renderers(browser_session, page_session));
      }
      const worked = (pid) => (taken[1].get(pid)?.cpu ?? 0) - taken[0].get(pid).cpu;
      const own = [...taken[0].keys()].reduce((best, pid) => (worked(pid) > worked(best) ? pid : best));
      const all = (found) => [...found.values()].reduce((sum, { mib }) => sum + mib, 0);
      const mib = (value) => `${value.toFixed(0)} MiB`;
      console.log(`renderer memory, at the first prompt and after ${counts.slice(1).join(" and ")} ` +
        `restarts: the page's ${taken.map((found) => mib(found.get(own)?.mib ?? NaN)).join(", ")} ` +
        `(growth ${(taken.at(-1).get(own).mib - taken[0].get(own).mib).toFixed(1)} MiB); ` +
        `all ${taken[0].size} renderers ${taken.map((found) => mib(all(found))).join(", ")}`);
      await context.close();
    }

    // The first prompt against the native program's start; the pasted session against the
    // native program's, alternating.
    const first_prompt = [];
    const native_start = [];
    const pasted = [];
    const native_session = [];
    for (let run = 0; run < runs; ++run) {
      const { page, context } = await open_noting(browser);
      first_prompt.push((await paint_compile_prompt(page)).prompt);
      native_start.push(await native_time(null));
      // The whole session in one paste; timed until the run has ended and the terminal has taken
      // all that the program wrote.
      pasted.push(await page.evaluate((text) => new Promise((resolve) => {
        const { terminal } = globalThis.tarvelimo;
        const status = document.getElementById("status");
        const start = performance.now();
        const ended = new MutationObserver(() => {
          if (!status.textContent.includes("status keluar")) return;
          ended.disconnect();
          terminal.write("", () => resolve(performance.now() - start));
        });
        ended.observe(status, { childList: true, characterData: true, subtree: true });
        terminal.paste(text);
      }), input));
      const ended = await text_of(page, "#status");
      if (!ended.includes("status keluar 0")) throw new Error(`the session ended: ${ended}`);
      await context.close();
      native_session.push(await native_time(input));
    }
    const ratio = (page_ms, native_ms) =>
      `page ${page_ms.toFixed(0)} ms, native ${native_ms.toFixed(1)} ms, ratio ${(page_ms / native_ms).toFixed(1)}`;
    console.log(`first prompt, from opening the single page (native: from its start, on a pipe): ` +
      `${ratio(median(first_prompt), median(native_start))} (medians of ${runs})`);
    console.log(`${conversions} conversions pasted: ` +
      `${ratio(median(pasted), median(native_session))} (medians of ${runs})`);
  } finally {
    await browser.close();
  }
} finally {
  host.server.close();
}
console.log(`load average at the end: ${os.loadavg().map((load) => load.toFixed(1)).join(", ")}`);
