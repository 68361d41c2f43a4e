// A first visit of the browser build in Debian's headless chromium: a new browser profile (no cache, no
// IndexedDB), a phone's viewport, the page served by zorblast-server on loopback.
//   node first_visit.mjs URL [VISITS]
// Prints KEY VALUE lines for the benchmark table (median over VISITS, default 5, each a new profile):
//   first_visit_mb          the megabytes (10^6 bytes) received for every response (headers and compressed bodies) until
//                           the first presented frame
//   cold_load_ms            from the navigation's start to the game's first presented frame, as the page's
//                           own clock tells it (the game prints that frame with --exit-after-first-frame)
// and, for the reader, each file's transferred bytes and encoding of the first visit on stderr.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer, { KnownDevices } from 'puppeteer-core';

const [url, visitsArg] = process.argv.slice(2);
if (!url) {
  console.error('usage: node first_visit.mjs URL [VISITS]');
  process.exit(2);
}
const visits = Number(visitsArg || 5);
const FIRST_FRAME = /first frame presented/;

async function visit(first) {
  const profile = mkdtempSync(join(tmpdir(), 'zorblast-bench-web-'));
  const browser = await puppeteer.launch({
    executablePath: process.env.ZORBLAST_CHROMIUM || '/usr/bin/chromium',
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--use-angle=swiftshader', '--enable-unsafe-swiftshader'],
  });
  try {
    const page = await browser.newPage();
    await page.emulate(KnownDevices['Pixel 5']);
    const cdp = await page.createCDPSession();
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    const files = new Map();
    let bytes = 0;
    cdp.on('Network.responseReceived', (e) => {
      const encoding = e.response.headers['content-encoding'] || e.response.headers['Content-Encoding'] || 'identity';
      files.set(e.requestId, { url: e.response.url, encoding, bytes: 0 });
    });
    cdp.on('Network.loadingFinished', (e) => {
      bytes += e.encodedDataLength;
      const f = files.get(e.requestId);
      if (f) f.bytes = e.encodedDataLength;
    });
    const presented = new Promise((resolve, reject) => {
      page.on('console', (m) => {
        const at = /^first-visit-bench: ([0-9.]+)$/.exec(m.text());
        if (at) resolve(Number(at[1]));
      });
      page.on('pageerror', reject);
    });
    // The time is taken in the page when the line is printed, not when it reaches this process; after
    // that frame the game quits, and the page answers no more evaluations.
    await page.evaluateOnNewDocument((pattern) => {
      const log = console.log.bind(console);
      let seen = false;
      console.log = (...args) => {
        log(...args);
        if (!seen && new RegExp(pattern).test(args.join(' '))) {
          seen = true;
          log(`first-visit-bench: ${performance.now()}`);
        }
      };
    }, FIRST_FRAME.source);
    const target = new URL(url);
    target.searchParams.append('arg', '--exit-after-first-frame');
    await page.goto(target.href, { waitUntil: 'domcontentloaded' });
    const ms = await Promise.race([presented, new Promise((_, reject) => setTimeout(() => reject(new Error('no first frame within 60 s')), 60000))]);
    if (first) {
      for (const f of files.values()) {
        if (f.bytes) console.error(`  ${String(f.bytes).padStart(9)}  ${f.encoding.padEnd(8)}  ${new URL(f.url).pathname}`);
      }
    }
    return { bytes, ms };
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
}

const median = (xs) => {
  const s = [...xs].sort((a, b) => a - b);
  return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const results = [];
for (let i = 0; i < visits; i++) results.push(await visit(i === 0));
console.log(`first_visit_mb ${(median(results.map((r) => r.bytes)) / 1e6).toFixed(3)}`);
console.log(`cold_load_ms ${median(results.map((r) => r.ms)).toFixed(1)}`);
