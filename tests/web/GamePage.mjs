// The game's page in a phone-sized headless chromium, driven through the DevTools protocol: touches on
// the canvas, and what the game says of itself. The page is opened with `--trace /dev/stdout`, so the
// trace's lines come through the console; the state dump and the place of a shown object come from
// Module.zorblast (the web build's page inspector).
import fs from 'node:fs';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export const PHONE = {width: 412, height: 915, deviceScaleFactor: 2, isMobile: true, hasTouch: true};

// Waits are bounds on how long something may take to appear, not measures of speed: a busy machine
// only makes a passing run slower.
const WAIT_MS = 30000;
export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export class GamePage {
  constructor(browser, page, cdp, logDir) {
    this.browser = browser;
    this.page = page;
    this.cdp = cdp;
    this.logDir = logDir;
    this.loads = 0;      // page loads so far; each one's trace starts with a "start" event
    this.events = [];    // this load's trace
    this.console = [];   // every console line of the session, for the log
  }

  static async launch({logDir}) {
    const browser = await puppeteer.launch({
      executablePath: process.env.ZORBLAST_CHROMIUM || '/usr/bin/chromium',
      headless: true,
      args: ['--no-sandbox', '--headless=new'],
    });
    const page = await browser.newPage();
    await page.setViewport(PHONE);
    const game = new GamePage(browser, page, await page.createCDPSession(), logDir);
    page.on('console', (message) => game.onConsole(message.text()));
    page.on('pageerror', (error) => game.console.push(`pageerror: ${error.message}`));
    return game;
  }

  onConsole(text) {
    this.console.push(text);
    if (!text.startsWith('{')) return;
    let line;
    try {
      line = JSON.parse(text);
    } catch {
      return;
    }
    if (typeof line.event !== 'string') return;
    if (line.event === 'start') {
      this.saveTrace();
      this.loads += 1;
      this.events = [];
    }
    this.events.push(line);
  }

  // Keeps the finished load's trace beside the logs.
  saveTrace() {
    if (!this.logDir || this.loads === 0) return;
    const text = this.events.map((e) => JSON.stringify(e)).join('\n') + '\n';
    fs.writeFileSync(path.join(this.logDir, `trace-${this.loads}.jsonl`), text);
  }

  async close() {
    this.saveTrace();
    if (this.logDir) fs.writeFileSync(path.join(this.logDir, 'console.log'), this.console.join('\n') + '\n');
    await this.browser.close();
  }

  async open(url) {
    await this.page.goto(url, {waitUntil: 'load'});
  }

  async reload() {
    const before = this.loads;
    await this.page.reload({waitUntil: 'load'});
    await this.until(() => this.loads > before, 'the reloaded game starting (its "start" event)');
  }

  // Events of this load with that name whose fields match.
  find(name, fields = {}) {
    return this.events.filter((e) => e.event === name && Object.entries(fields).every(([k, v]) => e[k] === v));
  }

  // Resolves with check()'s first truthy value; fails naming what did not come.
  async until(check, what, limitMs = WAIT_MS) {
    const end = Date.now() + limitMs;
    for (;;) {
      const value = await check();
      if (value) return value;
      if (Date.now() > end) throw new Error(`gave up after ${limitMs / 1000} s waiting for ${what}`);
      await sleep(50);
    }
  }

  // The first event of this load from index `from` on with that name and fields.
  event(name, fields = {}, {from = 0, limitMs = WAIT_MS, what} = {}) {
    const label = what || `the trace event ${name} ${JSON.stringify(fields)}`;
    return this.until(() => this.find(name, fields).find((e) => this.events.indexOf(e) >= from), label, limitMs);
  }

  mark() {
    return this.events.length;
  }

  async inspector() {
    return this.page.evaluate(() => typeof Module === 'object' && Module.zorblast ? true : false);
  }

  async stateDump() {
    return this.page.evaluate(() => Module.zorblast.stateDump());
  }

  // Where the object is on screen (fractions of the picture), or null while it is not shown.
  async locate(name) {
    return this.page.evaluate((n) => (typeof Module === 'object' && Module.zorblast ? Module.zorblast.locate(n) : null), name);
  }

  // The text the object shows, or null while it is not shown.
  async text(name) {
    return this.page.evaluate((n) => (typeof Module === 'object' && Module.zorblast ? Module.zorblast.text(n) : null), name);
  }

  shown(name, limitMs = WAIT_MS) {
    return this.until(() => this.locate(name), `${name} to be shown`, limitMs);
  }

  // A picture fraction to a point of the page, in CSS pixels.
  async pagePoint(fx, fy) {
    const box = await this.page.evaluate(() => {
      const r = document.getElementById('canvas').getBoundingClientRect();
      return {x: r.left, y: r.top, width: r.width, height: r.height};
    });
    return {x: box.x + fx * box.width, y: box.y + fy * box.height};
  }

  // One touch of each point at once, lifted together: fingers of a multi-touch tap.
  async touch(points) {
    const touchPoints = [];
    for (const [i, p] of points.entries()) touchPoints.push({...(await this.pagePoint(p.x, p.y)), id: i + 1});
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchStart', touchPoints});
    await sleep(40);
    await this.cdp.send('Input.dispatchTouchEvent', {type: 'touchEnd', touchPoints: []});
  }

  tapSide(side) {
    return this.touch([{x: side === 'left' ? 0.25 : 0.75, y: 0.5}]);
  }

  // Taps the middle of the object once it is shown.
  async tap(name) {
    const at = await this.shown(name);
    await this.touch([{x: at.x + at.width / 2, y: at.y + at.height / 2}]);
  }

  // Taps the middle of a shown object, again a moment later while done() is not yet true (a panel that
  // is still fading in does not take presses); fails when it never takes.
  async press(name, done, what, {tries = 5, settleMs = 600} = {}) {
    for (let attempt = 0; attempt < tries; attempt += 1) {
      await this.shown(name);
      await sleep(attempt === 0 ? settleMs : 0);
      await this.tap(name);
      try {
        return await this.until(done, what, 3000);
      } catch {
        // pressed too early, or the press missed: look where it is now and press again
      }
    }
    throw new Error(`tapping ${name} ${tries} times did not lead to ${what}`);
  }

  // Presses a button and waits for a screen event of this load after the press.
  async pressFor(name, screen, shown = true) {
    const from = this.mark();
    return this.press(name, () => this.find('screen', {name: screen, shown}).find((e) => this.events.indexOf(e) >= from),
                      `${screen} ${shown ? 'shown' : 'hidden'}`);
  }

  async screenshot(dir, name) {
    if (!dir) return;
    fs.mkdirSync(dir, {recursive: true});
    await this.page.screenshot({path: path.join(dir, `${name}.png`)});
  }

  // The window minimised and restored: the page is hidden in between, as when a phone's player leaves
  // the browser.
  async hideAndShow(hiddenMs) {
    const {windowId} = await this.cdp.send('Browser.getWindowForTarget');
    await this.cdp.send('Browser.setWindowBounds', {windowId, bounds: {windowState: 'minimized'}});
    const hidden = await this.page.evaluate(() => document.visibilityState);
    await sleep(hiddenMs);
    await this.cdp.send('Browser.setWindowBounds', {windowId, bounds: {windowState: 'normal'}});
    return hidden;
  }
}
