// The page's figures: its size, the time from opening it to the first prompt, and a pasted
// session of many conversions through the page against the native program on the same session.
// Figures, not a test: nothing here fails for being slow.
// Usage: node bench/page_bench.mjs [NATIVE_PROGRAM] [CONVERSIONS] [RUNS]
// (after cmake --workflow --preset web and a native build; build/release/tarvelimo by default)

import { spawn } from "node:child_process";
import { readFileSync } from "node:fs";
import path from "node:path";
import { gzipSync } from "node:zlib";

import { launch, open_page, source_dir, web_build } from "../tests/web/page_driver.mjs";

const native = path.resolve(process.argv[2] ?? `${source_dir}/build/release/tarvelimo`);
const conversions = Number(process.argv[3] ?? 1000);
const runs = Number(process.argv[4] ?? 5);

const median = (values) => values.sort((a, b) => a - b)[Math.floor(values.length / 2)];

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

/// Milliseconds that the native program takes for `input` on a pipe, its output read from a pipe.
function native_time(input) {
  return new Promise((resolve, reject) => {
    const start = performance.now();
    const child = spawn(native, [], { stdio: ["pipe", "pipe", "inherit"] });
    child.stdout.resume();
    child.on("error", reject);
    child.on("close", (status) => {
      if (status === 0) resolve(performance.now() - start);
      else reject(new Error(`${native} ended with status ${status}`));
    });
    child.stdin.end(input);
  });
}

const page_bytes = readFileSync(`${web_build}/tarvelimo.html`);
const input = session(conversions);
const browser = await launch();
try {
  // From the start of navigation to the first prompt on the screen, each time a fresh context.
  const first_prompt = [];
  const pasted = [];
  for (let run = 0; run < runs; ++run) {
    const { page, context } = await open_page(browser);
    first_prompt.push(await page.evaluate(() => performance.now()));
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
    const ended = await page.locator("#status").textContent();
    if (!ended.includes("status keluar 0")) throw new Error(`the session ended: ${ended}`);
    await context.close();
  }
  const native_times = [];
  for (let run = 0; run < runs; ++run) native_times.push(await native_time(input));

  const kib = (bytes) => (bytes / 1024).toFixed(1);
  console.log(`page: ${kib(page_bytes.length)} KiB, ${kib(gzipSync(page_bytes, { level: 9 }).length)} KiB gzipped`);
  console.log(`first prompt, from opening the page: median ${median(first_prompt).toFixed(0)} ms of ${runs}`);
  const page_ms = median(pasted);
  const native_ms = median(native_times);
  console.log(`${conversions} conversions pasted: page ${page_ms.toFixed(0)} ms, native ${native_ms.toFixed(1)} ms (medians of ${runs}), ratio ${(page_ms / native_ms).toFixed(1)}`);
} finally {
  await browser.close();
}
