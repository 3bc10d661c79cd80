// The program's WebAssembly: compiled once for the whole visit, as the page opens, and
// instantiated afresh for each run, so that a run costs an instance and not a compilation.
// The page opened from disk carries the bytes in base64 (the element #program-wasm); the hosted
// page has them beside it, as tarvelimo.wasm, compiled while they stream in.

/// The reason, in one sentence for the page's status line, why the program cannot run here.
export class CannotRun extends Error {}

const no_webassembly =
  "Peramban ini tidak dapat menjalankan Tarvelimo karena tidak mendukung WebAssembly atau " +
  "WebAssembly dimatikan di dalamnya (misalnya oleh Lockdown Mode atau pengaturan sekolah).";
const webassembly_refused =
  "Peramban ini tidak dapat menjalankan Tarvelimo karena pengaturan keamanannya menolak " +
  "menjalankan WebAssembly, bagian program yang bekerja di halaman ini.";
const not_loaded =
  "Program tidak dapat dimuat karena halaman ini tidak tersambung ke servernya; muat ulang " +
  "halaman ini setelah tersambung lagi.";

/// The smallest module, its header alone: a browser that refuses WebAssembly refuses this too.
const empty_module = new Uint8Array([0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00]);

/// The compiled module, once asked for: a promise of it, or null before the first run and after
/// a download that failed (which the next run tries again).
let compiled = null;

/// The module's bytes as the page has them: a Uint8Array, or the response that brings them.
async function program_source() {
  const inline = document.getElementById("program-wasm");
  if (inline !== null) {
    const text = inline.textContent.trim();
    return Uint8Array.fromBase64?.(text) ?? Uint8Array.from(atob(text), (c) => c.charCodeAt(0));
  }
  const response = await fetch("tarvelimo.wasm");
  if (!response.ok) throw new Error(`tarvelimo.wasm: ${response.status}`);
  return response;
}

/// Compiles the module, streaming where the host names it as WebAssembly.
async function compile() {
  if (typeof WebAssembly !== "object" || typeof WebAssembly.instantiate !== "function") {
    throw new CannotRun(no_webassembly);
  }
  // Asked before the download, so that a download that breaks off mid-way, which fails the
  // compilation that streams it, is not taken for a refusal.
  try {
    new WebAssembly.Module(empty_module);
  } catch {
    throw new CannotRun(webassembly_refused);
  }
  let source;
  try {
    source = await program_source();
  } catch {
    throw new CannotRun(not_loaded);
  }
  try {
    // Bytes that the page carries compile here and now: their compilation's promise would be
    // settled only once the page's other tasks (drawing the terminal, loading) had had their turn.
    if (!(source instanceof Response)) return new WebAssembly.Module(source);
    const streams = typeof WebAssembly.compileStreaming === "function" &&
      source.headers.get("content-type")?.split(";")[0].trim() === "application/wasm";
    return await (streams
      ? WebAssembly.compileStreaming(source)
      : WebAssembly.compile(await source.arrayBuffer()));
  } catch {
    // WebAssembly runs here (above): downloaded bytes that do not compile did not all arrive.
    throw new CannotRun(source instanceof Response ? not_loaded : webassembly_refused);
  }
}

/// The module, compiled once for the visit: the first call (the page as it opens) starts
/// compiling it, the others wait for the same compilation.
export function compiled_program() {
  if (compiled === null) {
    // The mark is for the page's figures (bench/page_bench.mjs): when the module was ready.
    compiled = compile().then((module) => {
      performance.mark("tarvelimo-compiled");
      return module;
    });
    compiled.catch(() => {
      compiled = null;
    });
  }
  return compiled;
}

/// A fresh instance of the program, made by its module function (tarvelimo_module) with
/// `options`, on the module compiled once; rejects with CannotRun where the browser cannot run it.
export async function instantiate_program(options) {
  const module = await compiled_program();
  return new Promise((resolve, reject) => {
    tarvelimo_module({
      ...options,
      instantiateWasm(imports, receive) {
        WebAssembly.instantiate(module, imports).then((instance) => receive(instance, module),
          () => reject(new CannotRun(webassembly_refused)));
        return {};
      },
    }).then(resolve, reject);
  });
}
