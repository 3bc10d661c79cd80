#!/usr/bin/env node
// A browser for the driver's test: MiniBrowser (TARVELIMO_HELD_PORT_BROWSER), with its arguments,
// started once a socket of this process listens on the inspector port that WebKitWebDriver gives
// it (WEBKIT_INSPECTOR_SERVER), as another process may take that port first. It ends as the
// browser does.

import { spawn } from "node:child_process";
import { createServer } from "node:net";

const [host, port] = process.env.WEBKIT_INSPECTOR_SERVER.split(":");
const holder = createServer();
holder.listen(Number(port), host, () => {
  const browser = spawn(process.env.TARVELIMO_HELD_PORT_BROWSER, process.argv.slice(2),
    { stdio: "inherit" });
  browser.on("exit", (code) => process.exit(code ?? 1));
});
