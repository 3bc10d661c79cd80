// Playwright's browser, context, page and locator, as far as browser tests use them, over the
// drivers of the other two engines: puppeteer-core for Firefox (over WebDriver BiDi) and
// selenium-webdriver for WebKitGTK's MiniBrowser (over classic WebDriver, through
// WebKitWebDriver). Only tests/web/page_driver.mjs imports it. Every call on a page is one script
// run in the page, so that an engine differs only in how it runs a script, presses keys and the
// mouse, opens a page and emulates a device; what a driver cannot do, it refuses by name, and
// `lacking` says so for the tests to skip. Where WebKit's differs from Playwright's otherwise: a
// page's uncaught errors are kept from the end of its loading on (classic WebDriver runs nothing
// earlier); offline, its own proxy refuses every connection (navigator.onLine stays true); and
// opening a page that cannot be reached shows the browser's error page rather than failing.

import { spawn } from "node:child_process";
import { EventEmitter } from "node:events";
import { createServer, request as http_request } from "node:http";
import { connect } from "node:net";
import { readFileSync, readdirSync, readlinkSync, writeFileSync } from "node:fs";
import { pipeline } from "node:stream";

import puppeteer from "puppeteer-core";
import { Builder, Key, Origin } from "selenium-webdriver";

/// What each engine's driver cannot do, by the name that page_driver.mjs's `lacks` takes, with
/// the reason a skipped test gives.
export const lacking = {
  firefox: {
    cdp: "Chromium's DevTools protocol: Firefox is driven over WebDriver BiDi",
    mobile: "a phone's viewport (isMobile): WebDriver BiDi sets a viewport's size and pixel " +
      "ratio, not a mobile browser's layout",
    touch: "a touch screen (hasTouch): Firefox's WebDriver BiDi has no touch emulation, so the " +
      "page sees none",
  },
  webkit: {
    cdp: "Chromium's DevTools protocol: WebKitGTK is driven over classic WebDriver",
    mobile: "a phone's viewport (isMobile): WebKitWebDriver sets a window's size, not a mobile " +
      "browser's layout",
    pixel_ratio: "a device's pixel ratio: WebKitWebDriver sets a window's size only",
    phone_width: "a phone's width: MiniBrowser's window, with its toolbar, is no narrower than " +
      "some 450 pixels",
    touch: "touch: WebKitWebDriver's actions have no touch pointer",
    requests: "the requests that a page makes: classic WebDriver does not report them",
    init_scripts: "scripts run before the page's own (addInitScript): classic WebDriver runs a " +
      "script only in a page that is there",
  },
};

/// The error that a wait gives when its time is up, named as Playwright names it.
class TimeoutError extends Error {
  name = "TimeoutError";
}

function unsupported(engine, feature) {
  return new Error(`${engine} cannot do this: ${lacking[engine][feature]}`);
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Values cross between Node and the page as JSON, with what JSON cannot carry marked: undefined,
// the numbers it has no text for, big integers, dates, regular expressions, errors, typed arrays,
// and (in arguments) the page's own objects kept by evaluateHandle. Both functions run on either
// side, so they use nothing around them.

/// `value` as a JSON-able one.
function encode_value(value, seen = new Set()) {
  if (value === undefined) return { $u: 0 };
  if (typeof value === "number") {
    if (Number.isNaN(value) || !Number.isFinite(value) || Object.is(value, -0)) {
      return { $n: Object.is(value, -0) ? "-0" : String(value) };
    }
    return value;
  }
  if (typeof value === "bigint") return { $b: String(value) };
  if (value === null || typeof value !== "object") {
    return typeof value === "function" || typeof value === "symbol" ? { $u: 0 } : value;
  }
  if (value.$handle !== undefined) return { $h: value.$handle };
  if (seen.has(value)) return { $u: 0 };
  if (value instanceof Date) return { $d: value.toISOString() };
  if (value instanceof RegExp) return { $r: [value.source, value.flags] };
  if (value instanceof Error) return { $e: [value.name, value.message, value.stack ?? ""] };
  if (ArrayBuffer.isView(value) && !(value instanceof DataView)) {
    return { $t: [value.constructor.name, Array.from(value, Number)] };
  }
  seen.add(value);
  const encoded = Array.isArray(value) ? value.map((item) => encode_value(item, seen))
    : { $o: Object.fromEntries(Object.entries(value).map(([k, v]) => [k, encode_value(v, seen)])) };
  seen.delete(value);
  return encoded;
}

/// The value that encode_value gave `encoded` for; `handle(id)` gives a kept object's.
function decode_value(encoded, handle) {
  if (encoded === null || typeof encoded !== "object") return encoded;
  if (Array.isArray(encoded)) return encoded.map((item) => decode_value(item, handle));
  if ("$u" in encoded) return undefined;
  if ("$n" in encoded) return encoded.$n === "-0" ? -0 : Number(encoded.$n);
  if ("$b" in encoded) return BigInt(encoded.$b);
  if ("$d" in encoded) return new Date(encoded.$d);
  if ("$r" in encoded) return new RegExp(...encoded.$r);
  if ("$e" in encoded) {
    const error = new Error(encoded.$e[1]);
    [error.name, , error.stack] = encoded.$e;
    return error;
  }
  if ("$t" in encoded) return new globalThis[encoded.$t[0]](encoded.$t[1]);
  if ("$h" in encoded) return handle(encoded.$h);
  return Object.fromEntries(Object.entries(encoded.$o)
    .map(([key, item]) => [key, decode_value(item, handle)]));
}

/// Runs in the page: the page's uncaught errors, kept from now on (where the driver can, from
/// before the page's own scripts run).
function listen_for_errors() {
  const state = (globalThis[Symbol.for("tarvelimo.facade")] ??= { handles: new Map(), next: 1 });
  if (state.errors) return state;
  state.errors = [];
  addEventListener("error", (event) => state.errors.push(event.error?.message ?? event.message));
  addEventListener("unhandledrejection", (event) =>
    state.errors.push(event.reason?.message ?? String(event.reason)));
  return state;
}

/// Runs in the page: calls `fn` with the argument, or awaits `fn` where it is a value (a string
/// expression's), and gives what came of it as JSON text: its value, or a handle to it when
/// `keep`, or what it threw; and the page's uncaught errors since the last call.
async function run_in_page(fn, encoded_arg, keep) {
  const state = listen_for_errors();
  const handle = (id) => {
    if (!state.handles.has(id)) throw new Error("a JSHandle from another page or document");
    return state.handles.get(id);
  };
  let result;
  try {
    const arg = decode_value(encoded_arg, handle);
    const value = typeof fn === "function" ? await fn(arg) : await fn;
    if (keep) {
      const id = state.next++;
      state.handles.set(id, value);
      result = { handle: id };
    } else {
      result = { value: encode_value(value) };
    }
  } catch (error) {
    result = { error: `${error?.name ?? "Error"}: ${error?.message ?? error}` };
  }
  return JSON.stringify({ ...result, errors: state.errors.splice(0) });
}

/// The script that runs `fn` (a function, or the text of an expression) with `arg` in the page.
function page_script(fn, arg, keep) {
  return `(() => { ${encode_value}\n${decode_value}\n${listen_for_errors}\n${run_in_page}\n` +
    `return run_in_page((${fn}), ${JSON.stringify(encode_value(arg))}, ${keep}); })()`;
}

/// A page's object, kept in the page by evaluateHandle; an argument of later calls on that page.
class JSHandle {
  constructor(page, id) {
    this.page = page;
    this.$handle = id;
  }
  evaluate(fn, arg) {
    return this.page.evaluate(`(arg) => (${fn})(arg[0], arg[1])`, [this, arg]);
  }
  jsonValue() {
    return this.page.evaluate((value) => value, this);
  }
  dispose() {
    return this.page.evaluate(`(id) => globalThis[Symbol.for("tarvelimo.facade")]
      .handles.delete(id)`, this.$handle);
  }
}

// The steps of a locator, as the page's query below takes them: a CSS selector under what was
// found so far, a filter by text, or one of what was found.

/// Runs in the page: the elements that `steps` find.
function find_elements(steps) {
  let found = [document];
  const normalise = (text) => text.replace(/\s+/g, " ").trim();
  const matches = (text, wanted) => (typeof wanted === "string"
    ? normalise(text).toLowerCase().includes(normalise(wanted).toLowerCase())
    : new RegExp(...wanted).test(text));
  for (const step of steps) {
    if (step.css !== undefined) {
      found = [...new Set(found.flatMap((root) => [...root.querySelectorAll(step.css)]))];
    } else if (step.has_text !== undefined) {
      found = found.filter((element) => matches(element.textContent, step.has_text));
    } else if (step.has_not_text !== undefined) {
      found = found.filter((element) => !matches(element.textContent, step.has_not_text));
    } else {
      const element = found.at(step.nth);
      found = element ? [element] : [];
    }
  }
  return found;
}

/// Runs in the page: whether `element` shows, as Playwright decides it (a box of some size, and
/// not visibility: hidden).
function is_visible(element) {
  const box = element.getBoundingClientRect();
  return box.width > 0 && box.height > 0 && getComputedStyle(element).visibility !== "hidden";
}

/// Runs in the page: what `query` says about the elements that `steps` find. A query of one
/// element fails where they are not one (Playwright's strict mode).
function query_elements({ steps, query, name, describe }) {
  const found = find_elements(steps);
  const visible = found.some(is_visible);
  if (query === "count") return found.length;
  if (query === "visible") return visible;
  if (query === "state") return { attached: found.length > 0, visible };
  if (found.length !== 1) {
    return { wrong: found.length === 0 ? `no element for ${describe}`
      : `strict mode violation: ${describe} finds ${found.length} elements` };
  }
  const [element] = found;
  if (query === "text") return { value: element.textContent };
  if (query === "inner_text") return { value: element.innerText };
  if (query === "attribute") return { value: element.getAttribute(name) };
  if (query === "input_value") return { value: element.value };
  if (query === "focus") return { value: element.focus() };
  // "point": where a click lands, its centre, once it is in view.
  element.scrollIntoView({ block: "center", inline: "center" });
  const box = element.getBoundingClientRect();
  if (!is_visible(element)) return { wrong: `${describe} is not visible` };
  return { value: { x: box.left + box.width / 2, y: box.top + box.height / 2 } };
}

class Locator {
  constructor(page, steps) {
    this.page = page;
    this.steps = steps;
  }
  toString() {
    const name = (step) => (step.css !== undefined ? step.css
      : step.nth !== undefined ? `nth=${step.nth}` : `filter ${JSON.stringify(step)}`);
    return this.steps.map(name).join(" >> ");
  }
  query(query, name) {
    const script = `${find_elements}\n${is_visible}\nreturn (${query_elements})(arg)`;
    return this.page.evaluate(`(arg) => { ${script} }`,
      { steps: this.steps, query, name, describe: String(this) });
  }
  /// The answer to a query of one element, waiting for it to be there, as Playwright's do.
  async one(query, name, timeout = this.page.default_timeout) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const answer = await this.query(query, name);
      if (answer.wrong === undefined) return answer.value;
      if (answer.wrong.startsWith("strict")) throw new Error(answer.wrong);
      if (Date.now() > deadline) throw new TimeoutError(`${answer.wrong} after ${timeout} ms`);
      await sleep(50);
    }
  }
  locator(selector) {
    return new Locator(this.page, [...this.steps, { css: selector }]);
  }
  filter({ hasText, hasNotText } = {}) {
    const wanted = (text) => (text instanceof RegExp ? [text.source, text.flags] : text);
    const steps = [...this.steps];
    if (hasText !== undefined) steps.push({ has_text: wanted(hasText) });
    if (hasNotText !== undefined) steps.push({ has_not_text: wanted(hasNotText) });
    return new Locator(this.page, steps);
  }
  nth(index) {
    return new Locator(this.page, [...this.steps, { nth: index }]);
  }
  first() {
    return this.nth(0);
  }
  last() {
    return this.nth(-1);
  }
  count() {
    return this.query("count");
  }
  isVisible() {
    return this.query("visible");
  }
  async isHidden() {
    return !(await this.isVisible());
  }
  /// Waits for the elements to be in `state`: attached, detached, visible or hidden.
  async waitFor({ state = "visible", timeout = this.page.default_timeout } = {}) {
    const deadline = Date.now() + timeout;
    for (;;) {
      const { attached, visible } = await this.query("state");
      const now = { attached, detached: !attached, visible, hidden: !visible }[state];
      if (now === undefined) throw new Error(`no such state: ${state}`);
      if (now) return;
      if (Date.now() > deadline) {
        throw new TimeoutError(`${this} did not become ${state} in ${timeout} ms`);
      }
      await sleep(50);
    }
  }
  textContent({ timeout } = {}) {
    return this.one("text", undefined, timeout);
  }
  innerText({ timeout } = {}) {
    return this.one("inner_text", undefined, timeout);
  }
  getAttribute(name, { timeout } = {}) {
    return this.one("attribute", name, timeout);
  }
  inputValue({ timeout } = {}) {
    return this.one("input_value", undefined, timeout);
  }
  focus({ timeout } = {}) {
    return this.one("focus", undefined, timeout);
  }
  async click({ timeout } = {}) {
    const { x, y } = await this.one("point", undefined, timeout);
    await this.page.driver.click(x, y);
  }
  async tap({ timeout } = {}) {
    const { x, y } = await this.one("point", undefined, timeout);
    await this.page.driver.tap(x, y);
  }
}

/// Playwright's key names: a key, or modifiers and a key joined by "+".
function key_steps(combination) {
  // The drivers know the space bar as its character, and ControlOrMeta is Control off a Mac.
  const names = combination.split(/\+(?!$)/)
    .map((name) => ({ Space: " ", ControlOrMeta: "Control" })[name] ?? name);
  const key = names.pop();
  return [...names.map((name) => ["down", name]), ["down", key], ["up", key],
    ...names.reverse().map((name) => ["up", name])];
}

class Keyboard {
  constructor(page) {
    this.page = page;
  }
  press(combination) {
    return this.page.driver.keys(key_steps(combination));
  }
  /// Each character as the press of its key.
  async type(text) {
    for (const key of text) await this.page.driver.keys([["down", key], ["up", key]]);
  }
  down(key) {
    return this.page.driver.keys([["down", key]]);
  }
  up(key) {
    return this.page.driver.keys([["up", key]]);
  }
  /// Text that an input method or an on-screen keyboard inserts: an input event and no key.
  insertText(text) {
    return this.page.evaluate((data) => {
      document.execCommand("insertText", false, data);
    }, text);
  }
}

class Page extends EventEmitter {
  constructor(context, driver) {
    super();
    this.context_ = context;
    this.driver = driver;
    this.keyboard = new Keyboard(this);
    this.default_timeout = 30000;
    driver.on_request = (url) => this.emit("request", { url: () => url });
  }
  context() {
    return this.context_;
  }
  on(event, listener) {
    if (event === "request" && this.context_.engine === "webkit") {
      throw unsupported("webkit", "requests");
    }
    return super.on(event, listener);
  }
  setDefaultTimeout(timeout) {
    this.default_timeout = timeout;
  }
  /// Runs `script` (a function called with `arg`, the text of a script, or { path } or
  /// { content }) in every document that the page opens from now on, before the document's own.
  addInitScript(script, arg) {
    return this.driver.add_init_script(init_script_source(script, arg));
  }
  setViewportSize(size) {
    return this.driver.set_viewport(size);
  }
  viewportSize() {
    return this.driver.viewport;
  }
  async goto(url) {
    await this.driver.navigate(url);
    await this.evaluate(() => {});  // to keep the page's errors from now on
    return null;
  }
  async reload() {
    await this.driver.reload();
    await this.evaluate(() => {});
    return null;
  }
  async run(fn, arg, keep) {
    const { value, handle, error, errors } = JSON.parse(
      await this.driver.script(page_script(fn, arg, keep)));
    for (const message of errors) {
      const page_error = new Error(message);
      this.emit("pageerror", page_error);
    }
    if (error !== undefined) throw new Error(`page.evaluate: ${error}`);
    return keep ? new JSHandle(this, handle) : decode_value(value);
  }
  evaluate(fn, arg) {
    return this.run(fn, arg, false);
  }
  evaluateHandle(fn, arg) {
    return this.run(fn, arg, true);
  }
  /// Waits until `fn(arg)` gives a truthy value, calling it again and again, through navigations.
  async waitForFunction(fn, arg, { timeout = this.default_timeout, polling = 50 } = {}) {
    const deadline = Date.now() + timeout;
    let last_error = null;
    for (;;) {
      try {
        const value = await this.evaluate(fn, arg);
        if (value) return value;
      } catch (error) {
        last_error = error;
      }
      if (Date.now() > deadline) {
        throw new TimeoutError(`page.waitForFunction: ${timeout} ms exceeded` +
          (last_error ? `, last: ${last_error.message}` : ""));
      }
      await sleep(typeof polling === "number" ? polling : 50);
    }
  }
  waitForTimeout(ms) {
    return sleep(ms);
  }
  locator(selector) {
    return new Locator(this, [{ css: selector }]);
  }
  waitForSelector(selector, options) {
    return this.locator(selector).waitFor(options);
  }
  title() {
    return this.evaluate(() => document.title);
  }
  url() {
    return this.evaluate(() => location.href);
  }
  content() {
    return this.evaluate(() => document.documentElement.outerHTML);
  }
  getAttribute(selector, name, options) {
    return this.locator(selector).getAttribute(name, options);
  }
  textContent(selector, options) {
    return this.locator(selector).textContent(options);
  }
  isHidden(selector) {
    return this.locator(selector).isHidden();
  }
  isVisible(selector) {
    return this.locator(selector).isVisible();
  }
  click(selector, options) {
    return this.locator(selector).click(options);
  }
  tap(selector, options) {
    return this.locator(selector).tap(options);
  }
  focus(selector, options) {
    return this.locator(selector).focus(options);
  }
  /// A picture of the viewport, as PNG: written to `path` where given, and given back.
  async screenshot({ path } = {}) {
    const picture = await this.driver.screenshot();
    if (path) writeFileSync(path, picture);
    return picture;
  }
  close() {
    return this.driver.close();
  }
}

/// The text of an init script as Playwright's addInitScript takes it.
function init_script_source(script, arg) {
  if (typeof script === "function") return `(${script})(${JSON.stringify(arg)});`;
  if (typeof script === "string") return script;
  return script.content ?? readFileSync(script.path, "utf8");
}

/// A context's options that Playwright's newContext takes and a driver can honour.
function device_of(engine, { viewport, isMobile, hasTouch, deviceScaleFactor, offline,
  ...others }) {
  const unknown = Object.keys(others);
  if (unknown.length) throw new Error(`${engine}: the facade does not take ${unknown.join(", ")}`);
  if (isMobile && lacking[engine].mobile) throw unsupported(engine, "mobile");
  if (hasTouch && lacking[engine].touch) throw unsupported(engine, "touch");
  if (deviceScaleFactor !== undefined && lacking[engine].pixel_ratio) {
    throw unsupported(engine, "pixel_ratio");
  }
  // Playwright's default viewport.
  return { viewport: viewport ?? { width: 1280, height: 720 }, hasTouch: Boolean(hasTouch),
    deviceScaleFactor, offline: Boolean(offline) };
}

class Context {
  constructor(browser, backend) {
    this.browser_ = browser;
    this.backend = backend;
    this.engine = browser.engine;
    this.pages_ = [];
    this.init_scripts = [];
  }
  browser() {
    return this.browser_;
  }
  pages() {
    return [...this.pages_];
  }
  async newPage() {
    const page = new Page(this, await this.backend.new_page());
    for (const source of this.init_scripts) await page.driver.add_init_script(source);
    this.pages_.push(page);
    return page;
  }
  // No newCDPSession: a test may ask `typeof context.newCDPSession` whether the engine has
  // Chromium's DevTools protocol, or page_driver.mjs's lacks("cdp").
  /// As the page's addInitScript, for every page of the context, now and later.
  async addInitScript(script, arg) {
    const source = init_script_source(script, arg);
    this.init_scripts.push(source);
    for (const page of this.pages_) await page.driver.add_init_script(source);
  }
  setOffline(offline) {
    return this.backend.set_offline(offline);
  }
  close() {
    return this.backend.close();
  }
}

class Browser {
  constructor(engine, backend) {
    this.engine = engine;
    this.backend = backend;
  }
  async newContext(options = {}) {
    const device = device_of(this.engine, options);
    return new Context(this, await this.backend.new_context(device));
  }
  async newPage(options) {
    return (await this.newContext(options)).newPage();
  }
  version() {
    return this.backend.version();
  }
  close() {
    return this.backend.close();
  }
}

// Firefox, through puppeteer-core over WebDriver BiDi. A context is one of the browser's user
// contexts; puppeteer's own page does the rest.

class FirefoxPage {
  constructor(page, device) {
    this.page = page;
    this.device = device;
    this.viewport = device.viewport;
    page.on("request", (request) => this.on_request?.(request.url()));
  }
  add_init_script(source) {
    return this.page.evaluateOnNewDocument(source);
  }
  async set_viewport({ width, height }) {
    await this.page.setViewport({ width, height, hasTouch: this.device.hasTouch,
      deviceScaleFactor: this.device.deviceScaleFactor });
    this.viewport = { width, height };
  }
  script(source) {
    return this.page.evaluate(source);
  }
  async keys(steps) {
    for (const [direction, key] of steps) await this.page.keyboard[direction](key);
  }
  click(x, y) {
    return this.page.mouse.click(x, y);
  }
  tap(x, y) {
    return this.page.touchscreen.tap(x, y);
  }
  async screenshot() {
    return Buffer.from(await this.page.screenshot({ type: "png" }));
  }
  navigate(url) {
    return this.page.goto(url, { waitUntil: "load", timeout: 30000 });
  }
  reload() {
    return this.page.reload({ waitUntil: "load", timeout: 30000 });
  }
  close() {
    return this.page.close();
  }
}

async function launch_firefox(executable_path) {
  const browser = await puppeteer.launch({
    browser: "firefox", executablePath: executable_path, headless: true,
    // A page that does not answer fails in a minute.
    protocolTimeout: 60000,
    // Firefox's own background connections: none is needed, and this machine has no network.
    extraPrefsFirefox: {
      "app.update.auto": false, "browser.safebrowsing.downloads.remote.enabled": false,
      "network.captive-portal-service.enabled": false,
      "network.connectivity-service.enabled": false,
    },
  });
  return {
    version: () => browser.version(),
    close: () => browser.close(),
    async new_context(device) {
      const context = await browser.createBrowserContext();
      const pages = [];
      let offline = device.offline;
      return {
        async new_page() {
          const page = new FirefoxPage(await context.newPage(), device);
          await page.set_viewport(device.viewport);
          await page.add_init_script(`(${listen_for_errors})()`);
          if (offline) await page.page.setOfflineMode(true);
          pages.push(page.page);
          return page;
        },
        async set_offline(value) {
          offline = value;
          for (const page of pages) if (!page.isClosed()) await page.setOfflineMode(value);
        },
        close: () => context.close(),
      };
    },
  };
}

// WebKit: WebKitGTK's MiniBrowser in automation mode, through WebKitWebDriver, on the X display
// that DISPLAY names. Each context is a driver and a browser of its own, as a WebDriver session
// is a browser; a page is one of its windows.

/// A proxy for one context's browser, on 127.0.0.1, through which it reaches the network (plain
/// HTTP, and HTTPS tunnelled). Classic WebDriver has no network emulation: offline is the proxy
/// refusing every connection and ending those it holds, as when the network has gone (the page's
/// navigator.onLine stays true).
async function network_proxy(offline) {
  const connections = new Set();
  const keep = (socket) => {
    connections.add(socket);
    socket.on("close", () => connections.delete(socket));
    socket.on("error", () => socket.destroy());
    return socket;
  };
  const server = createServer((request, response) => {
    if (offline) return request.socket.destroy();
    const target = new URL(request.url);
    const { "proxy-connection": _, ...headers } = request.headers;
    const outgoing = http_request({ host: target.hostname, port: target.port || 80,
      method: request.method, path: target.pathname + target.search, headers }, (answer) => {
      response.writeHead(answer.statusCode, answer.headers);
      // An answer that breaks off breaks off for the browser too (pipeline ends the response).
      pipeline(answer, response, () => {});
    });
    outgoing.on("socket", keep);
    outgoing.on("error", () => response.destroy());
    request.pipe(outgoing);
  });
  server.on("connection", keep);
  server.on("connect", (request, socket, head) => {
    if (offline) return socket.destroy();
    const [host, port] = request.url.split(/:(?=\d+$)/);
    const upstream = keep(connect(Number(port), host, () => {
      socket.write("HTTP/1.1 200 Connection Established\r\n\r\n");
      upstream.write(head);
      upstream.pipe(socket).on("error", () => socket.destroy());
      socket.pipe(upstream);
    }));
    socket.on("close", () => upstream.destroy());
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return {
    port: server.address().port,
    set_offline(value) {
      offline = value;
      if (offline) for (const socket of connections) socket.destroy();
    },
    close() {
      server.close();
      for (const socket of connections) socket.destroy();
    },
  };
}

/// The TCP port on which process `pid` listens: WebKitWebDriver, told port 0, takes one that is
/// free and does not say which.
function listening_port(pid) {
  const sockets = new Set();
  for (const fd of readdirSync(`/proc/${pid}/fd`)) {
    let link = "";
    try {
      link = readlinkSync(`/proc/${pid}/fd/${fd}`);
    } catch {
      // closed since it was listed
    }
    const socket = /^socket:\[(\d+)\]$/.exec(link);
    if (socket) sockets.add(socket[1]);
  }
  for (const line of readFileSync("/proc/net/tcp", "utf8").split("\n").slice(1)) {
    const [, local, , state, , , , , , inode] = line.trim().split(/\s+/);
    if (state === "0A" && sockets.has(inode)) return parseInt(local.split(":")[1], 16);
  }
  return null;
}

const webkit_keys = {
  Enter: Key.ENTER, Tab: Key.TAB, Backspace: Key.BACK_SPACE, Delete: Key.DELETE,
  Escape: Key.ESCAPE, Insert: Key.INSERT, Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP,
  PageDown: Key.PAGE_DOWN, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT,
  ArrowUp: Key.ARROW_UP, ArrowDown: Key.ARROW_DOWN, Control: Key.CONTROL, Shift: Key.SHIFT,
  Alt: Key.ALT, Meta: Key.META, Space: " ",
  ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`F${i + 1}`, Key[`F${i + 1}`]])),
};

/// The WebDriver key value of Playwright's key `name`: a named key, a code such as KeyA or
/// Digit1, or the character itself.
function webkit_key(name) {
  if (webkit_keys[name] !== undefined) return webkit_keys[name];
  const code = /^(?:Key([A-Z])|Digit([0-9]))$/.exec(name);
  if (code) return (code[1] ?? code[2]).toLowerCase();
  if ([...name].length !== 1) throw new Error(`webkit: no such key: ${name}`);
  return name;
}

class WebKitPage {
  constructor(session, handle) {
    this.session = session;
    this.handle = handle;
  }
  add_init_script() {
    throw unsupported("webkit", "init_scripts");
  }
  /// The window is its viewport and the browser's own bars: sized, and corrected by what its
  /// viewport turns out to be, until it is the one asked for (GTK may resize a moment late).
  async set_viewport({ width, height }) {
    const window = (await this.driver()).manage().window();
    let got = null;
    for (let tries = 0; tries < 10; ++tries) {
      got = await this.script("[innerWidth, innerHeight]");
      if (got[0] === width && got[1] === height) {
        this.viewport = { width, height };
        return;
      }
      const outer = await window.getRect();
      await window.setRect({ width: outer.width + width - got[0],
        height: outer.height + height - got[1] });
      await sleep(20 * tries);
    }
    throw new Error(`webkit: a viewport of ${width} by ${height} pixels is ${got.join(" by ")}` +
      (width < 460 ? ` (${lacking.webkit.phone_width})` : ""));
  }
  /// The session's driver, switched to this page's window.
  async driver() {
    if (this.session.current !== this.handle) {
      await this.session.driver.switchTo().window(this.handle);
      this.session.current = this.handle;
    }
    return this.session.driver;
  }
  async script(source) {
    return (await this.driver()).executeScript(`return ${source}`);
  }
  async keys(steps) {
    let actions = (await this.driver()).actions();
    // With Control, Alt or Meta down, a letter is its key's, unshifted, as a keyboard sends it.
    const held = new Set();
    for (const [direction, name] of steps) {
      let key = webkit_key(name);
      if ([Key.CONTROL, Key.ALT, Key.META].some((modifier) => held.has(modifier)) &&
          !held.has(Key.SHIFT) && /^[A-Z]$/.test(key)) {
        key = key.toLowerCase();
      }
      if (direction === "down") held.add(key);
      else held.delete(key);
      actions = direction === "down" ? actions.keyDown(key) : actions.keyUp(key);
    }
    await actions.perform();
  }
  async click(x, y) {
    await (await this.driver()).actions()
      .move({ origin: Origin.VIEWPORT, x: Math.round(x), y: Math.round(y) }).click().perform();
  }
  tap() {
    throw unsupported("webkit", "touch");
  }
  async screenshot() {
    return Buffer.from(await (await this.driver()).takeScreenshot(), "base64");
  }
  async navigate(url) {
    await (await this.driver()).get(url);
  }
  async reload() {
    await (await this.driver()).navigate().refresh();
  }
  /// Closes the page's window; the session's last is emptied and kept for the next page
  /// instead, since a WebDriver session ends with its last window.
  async close() {
    const driver = await this.driver();
    if ((await driver.getAllWindowHandles()).length > 1) {
      await driver.close();
      this.session.current = null;
    } else {
      await driver.get("about:blank");
      this.session.spare = this.handle;
    }
  }
}

// The process groups of the drivers still running, each with its browser: ended when Node ends,
// however it ends, so that no browser outlives its tests.
const webkit_groups = new Set();
process.on("exit", () => {
  for (const group of webkit_groups) {
    try {
      process.kill(-group, "SIGKILL");
    } catch {
      // gone already
    }
  }
});

async function webkit_context(binary, device) {
  if (!process.env.DISPLAY) throw new Error("webkit: MiniBrowser needs an X display (DISPLAY)");
  const driver_process = spawn("WebKitWebDriver", ["--port=0", "--host=127.0.0.1"],
    { stdio: ["ignore", "ignore", "inherit"], detached: true });
  webkit_groups.add(driver_process.pid);
  const exited = new Promise((resolve) => driver_process.once("exit", () => {
    webkit_groups.delete(driver_process.pid);
    resolve();
  }));
  let port = null;
  for (let tries = 0; port === null; ++tries) {
    if (driver_process.exitCode !== null || tries === 200) {
      driver_process.kill();
      throw new Error("webkit: WebKitWebDriver did not start listening");
    }
    await sleep(25);
    port = listening_port(driver_process.pid);
  }
  const capabilities = {
    browserName: "MiniBrowser",
    "webkitgtk:browserOptions": { binary, args: ["--automation"] },
  };
  // Every connection, to 127.0.0.1 too, goes through the context's own proxy.
  const proxy = await network_proxy(device.offline);
  const address = `127.0.0.1:${proxy.port}`;
  capabilities.proxy = { proxyType: "manual", httpProxy: address, sslProxy: address, noProxy: [] };
  let driver;
  try {
    driver = await new Builder().usingServer(`http://127.0.0.1:${port}`)
      .withCapabilities(capabilities).build();
    // A script may wait, for a service worker or a run, but not for ever: a page that does not
    // answer fails in a minute.
    await driver.manage().setTimeouts({ script: 60000, pageLoad: 30000 });
  } catch (error) {
    driver_process.kill();
    proxy.close();
    throw error;
  }
  const session = { driver, current: await driver.getWindowHandle() };
  // The window that the session opens with is the first page's.
  session.spare = session.current;
  return {
    async new_page() {
      if (session.spare !== null) {
        await driver.switchTo().window(session.spare);
        session.current = session.spare;
        session.spare = null;
      } else {
        await driver.switchTo().newWindow("window");
        session.current = await driver.getWindowHandle();
      }
      const page = new WebKitPage(session, session.current);
      await page.set_viewport(device.viewport);
      return page;
    },
    set_offline(offline) {
      proxy.set_offline(offline);
    },
    async close() {
      try {
        await driver.quit();
      } finally {
        driver_process.kill();
        proxy.close();
        await exited;
      }
    },
  };
}

function launch_webkit(binary) {
  // node --test stops a test file that has hung with SIGTERM, which would end Node without its
  // exit handlers, and leave the drivers holding the file's standard error open, and the run
  // waiting for them.
  process.once("SIGTERM", () => process.exit(128 + 15));
  const contexts = new Set();
  return {
    version: () => "WebKitGTK MiniBrowser",
    async new_context(device) {
      const context = await webkit_context(binary, device);
      contexts.add(context);
      const close = context.close;
      context.close = () => {
        contexts.delete(context);
        return close();
      };
      return context;
    },
    async close() {
      for (const context of [...contexts]) await context.close();
    },
  };
}

/// Starts `engine`'s browser, firefox or webkit, from `executable_path`, as Playwright's
/// `launch` would give it.
export async function launch(engine, executable_path) {
  if (engine === "firefox") return new Browser(engine, await launch_firefox(executable_path));
  if (engine === "webkit") return new Browser(engine, launch_webkit(executable_path));
  throw new Error(`no such engine: ${engine}`);
}
