// SPDX-License-Identifier: GPL-2.0-or-later
// Measures KORVEL's web page: the size of what a visitor downloads, the time
// from opening the page to the title page, and the CPU an idle tab uses (at
// the title page and at the main menu), in Debian's Chromium.
//
//   node tests/web/measure.js [SITE_DIR]      (default: build-web/site)
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const {chromium} = require('playwright-core');
const {serveFolder} = require('./static-server');

const SITE_DIR = process.argv[2] || path.join(__dirname, '..', '..', 'build-web', 'site');
const CHROMIUM = process.env.KORVEL_CHROMIUM || '/usr/bin/chromium';
const LOADS = 5;
const IDLE_SECONDS = 10;

function kib(bytes) {
  return (bytes / 1024).toFixed(1) + ' KiB';
}

// CPU seconds used so far by every process of the browser.
function browserCpuSeconds(rootPid) {
  const ticks = Number(require('node:child_process')
      .execSync('getconf CLK_TCK').toString().trim());
  let total = 0;
  const pending = [rootPid];
  while (pending.length) {
    const pid = pending.pop();
    let stat;
    try {
      stat = fs.readFileSync(`/proc/${pid}/stat`, 'utf8');
    } catch (error) {
      continue;
    }
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    total += (Number(fields[11]) + Number(fields[12])) / ticks;  // utime + stime
    try {
      const children = fs.readFileSync(`/proc/${pid}/task/${pid}/children`, 'utf8').trim();
      if (children) pending.push(...children.split(' ').map(Number));
    } catch (error) {
      // gone meanwhile
    }
  }
  return total;
}

async function idleCpu(page, browserPid) {
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () =>
    (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const tasksBefore = await taskSeconds();
  const cpuBefore = browserCpuSeconds(browserPid);
  await new Promise((resolve) => setTimeout(resolve, IDLE_SECONDS * 1000));
  const tasks = (await taskSeconds()) - tasksBefore;
  const cpu = browserCpuSeconds(browserPid) - cpuBefore;
  return {
    pageThread: (100 * tasks / IDLE_SECONDS).toFixed(2) + ' %',
    wholeBrowser: (100 * cpu / IDLE_SECONDS).toFixed(2) + ' %',
  };
}

async function main() {
  console.log('Page size (as served / gzip -9):');
  let total = 0;
  let totalGzip = 0;
  for (const name of fs.readdirSync(SITE_DIR).sort()) {
    const bytes = fs.readFileSync(path.join(SITE_DIR, name));
    const gzipped = zlib.gzipSync(bytes, {level: 9}).length;
    total += bytes.length;
    totalGzip += gzipped;
    console.log(`  ${name.padEnd(18)} ${kib(bytes.length).padStart(10)} ${kib(gzipped).padStart(10)}`);
  }
  console.log(`  ${'all'.padEnd(18)} ${kib(total).padStart(10)} ${kib(totalGzip).padStart(10)}`);

  const server = await serveFolder(SITE_DIR);
  const browser = await chromium.launch({
    executablePath: CHROMIUM,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic'],
  });
  try {
    const times = [];
    for (let i = 0; i < LOADS; ++i) {
      const context = await browser.newContext();
      const page = await context.newPage();
      const start = Date.now();
      await page.goto(server.url);
      await page.waitForFunction(() => window.korvel && window.korvel.ready());
      await page.evaluate(() => window.korvel.settled());
      times.push(Date.now() - start);
      await context.close();
    }
    times.sort((a, b) => a - b);
    console.log(`Load to the title page (${LOADS} loads, from a local server): ` +
        `median ${times[Math.floor(LOADS / 2)]} ms, fastest ${times[0]} ms, slowest ${times[LOADS - 1]} ms`);

    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(server.url);
    await page.waitForFunction(() => window.korvel && window.korvel.ready());
    await page.evaluate(() => window.korvel.settled());
    const pid = findBrowserPid();
    console.log(`Idle at the title page for ${IDLE_SECONDS} s:`, await idleCpu(page, pid));
    await page.focus('#screen');
    for (const key of ['Enter', 'v', 'Enter']) {
      await page.keyboard.press(key);
      await page.evaluate(() => window.korvel.settled());
    }
    const at = await page.evaluate(() => window.korvel.findText('Go For It Dude'));
    const box = await page.locator('#picture').boundingBox();
    await page.mouse.click(box.x + (at.x + 0.5) * box.width / 640, box.y + (at.y + 0.5) * box.height / 480);
    await page.evaluate(() => window.korvel.settled());
    console.log(`Idle at the main menu for ${IDLE_SECONDS} s:`, await idleCpu(page, pid));
    await context.close();

    const blank = await browser.newContext();
    const blankPage = await blank.newPage();
    await blankPage.goto('about:blank');
    console.log(`For comparison, an empty tab for ${IDLE_SECONDS} s:`, await idleCpu(blankPage, pid));
    await blank.close();
  } finally {
    await browser.close();
    await server.close();
  }
}

// The browser this script started: the newest chromium process whose parent is us.
function findBrowserPid() {
  const children = fs.readFileSync(`/proc/${process.pid}/task/${process.pid}/children`, 'utf8')
      .trim().split(' ').filter(Boolean).map(Number);
  return children[children.length - 1];
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
