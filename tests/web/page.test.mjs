// The page in a real browser (Debian's chromium, headless): a phone-sized touch screen
// plays level 1 through window.mirabu.drive and a real touch, a reload finds the progress
// kept, the main menu and a level are real pictures, and asking friends downloads the
// level's picture. Needs build-web/ (./web.sh
// --build-only); MIRABU_WEB_SHOTS names a folder for the screenshots.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {buildFile, drive, find, gzipSize, landscape, launch, open, phone, pictureStats, readPng, serve, spell} from './page_lib.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.MIRABU_WEB_BUILD || path.join(repo, 'build-web');
const shots = process.env.MIRABU_WEB_SHOTS || path.join(build, 'shots');
const levels = JSON.parse(fs.readFileSync(path.join(repo, 'content/Jsons/levels.json'), 'utf8')).levels;

let server, browser;
before(async () => {
  fs.mkdirSync(shots, {recursive: true});
  server = await serve(build);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  await server?.close();
});

// A screenshot that shows something: many colours, no colour covering nearly all of it.
async function shoot(page, name) {
  const file = path.join(shots, name + '.png');
  await page.screenshot({path: file});
  const png = readPng(fs.readFileSync(file));
  const stats = pictureStats(png);
  const vp = page.viewport();
  assert.equal(png.width, vp.width * vp.deviceScaleFactor, name + ': drawn at the device pixel ratio');
  assert.ok(stats.colours > 200 && stats.topShare < 0.5, `${name} is not a real picture: ${JSON.stringify(stats)}`);
  return stats;
}

// The window point (CSS pixels) at the centre of a node, from its world position.
async function centre(page, nodePath) {
  const node = (await drive(page, 'dump ' + nodePath)).dump;
  const vp = page.viewport();
  return {x: vp.width / 2 + node.world[0] / vp.deviceScaleFactor, y: vp.height / 2 - node.world[1] / vp.deviceScaleFactor};
}

test('what the main menu needs stays under 2.5 MB gzipped, without the level pictures', () => {
  const files = ['index.html', 'index.js', 'index.wasm', 'index.data'];
  const total = files.reduce((sum, f) => sum + gzipSize(buildFile(build, f)), 0);
  assert.ok(total < 2.5e6, `${total} bytes gzipped`);
  const js = fs.readFileSync(buildFile(build, 'index.js'), 'utf8');
  assert.ok(!js.includes('mrb-lvl-'), 'no level picture is packed into the page');
  assert.ok(fs.existsSync(path.join(build, 'content/Pictures/mrb-lvl-1-1.svg')), 'the pictures lie beside the page');
});

test('a phone plays level 1 by touch and through the driver, and a reload keeps the progress', async () => {
  const context = await browser.createBrowserContext();
  const first = server.requests.length;
  const page = await open(browser, server.url + 'index.html?seed=7', phone, context);
  assert.deepEqual(await drive(page, 'wait 1'), {ok: true});
  assert.equal((await drive(page, 'dump MainMenuScene/playButton')).dump.shown, true);
  await shoot(page, 'web-main-menu-portrait');
  assert.ok(!server.requests.slice(first).some(p => p.includes('/Pictures/')), 'no level picture before a level');

  // A real touch on Play: the browser's touch events through SDL into the engine.
  const play = await centre(page, 'MainMenuScene/playButton');
  await page.touchscreen.tap(play.x, play.y);
  await drive(page, 'wait 1.5');
  const title = (await drive(page, 'dump TopBar/gameNameText')).dump;
  const titleText = title.text || find(title, 'label')?.text || '';
  assert.match(titleText, /Level 1\b/);
  assert.ok((await drive(page, 'sounds')).sounds.some(s => s.clip.startsWith('sounds/')), 'the tap played a sound');

  // The level's pictures are fetched when the level shows them, and only those.
  const pictures = server.requests.slice(first).filter(p => p.includes('/Pictures/'));
  assert.deepEqual(pictures.sort(), ['/content/Pictures/mrb-lvl-1-1.svg', '/content/Pictures/mrb-lvl-1-2.svg']);
  await shoot(page, 'web-level-portrait');

  const gold = (await drive(page, 'prefs')).prefs.gold;
  await spell(page, levels[1].ans.replace(/[ |-]/g, ''));
  await drive(page, 'wait 3');
  await shoot(page, 'web-level-won-portrait');
  const won = (await drive(page, 'prefs')).prefs;
  assert.equal(won.gold, gold + 4, 'a won arcade level pays 4 coins');
  assert.deepEqual(await drive(page, 'tap GamePlayScene/endGameElement/continueButton'), {ok: true});
  await drive(page, 'wait 2');
  const events = (await drive(page, 'events')).events.map(e => e.name);
  assert.ok(events.length > 0, 'analytics events reach the driver');
  await shoot(page, 'web-level-2-portrait');

  // The driver's replies are the headless driver's, errors included.
  const fault = await drive(page, 'tap noSuchButton');
  assert.equal(fault.error, "tap: no 'noSuchButton' under the root");
  assert.ok(Number.isInteger(fault.line) && fault.line > 1, 'lines count from the page\'s first command');
  assert.equal(await drive(page, '# a comment'), null);
  assert.deepEqual(await drive(page, 'setpref int webTest 5'), {ok: true}, 'answered once in IndexedDB');

  // The reload: a new page on the same storage, the store read back from IndexedDB.
  const kept = (await drive(page, 'prefs')).prefs;
  await page.close();
  const again = await open(browser, server.url + 'index.html?seed=7', phone, context);
  const back = (await drive(again, 'prefs')).prefs;
  assert.equal(back.webTest, 5);
  assert.equal(back.gold, kept.gold);
  assert.deepEqual(back, kept, 'the whole store came back');
  await drive(again, 'wait 1');
  await drive(again, 'tap MainMenuScene/playButton');
  await drive(again, 'wait 1.5');
  const next = (await drive(again, 'dump TopBar/gameNameText')).dump;
  assert.match(next.text || find(next, 'label')?.text || '', /Level 2\b/);
  await context.close();
});

test('a store link opens the store\'s web page for the same app, and the driver still reports the link', async () => {
  const page = await open(browser, server.url + 'index.html?seed=7', phone);
  await drive(page, 'wait 1');
  const rate = await centre(page, 'MainMenuScene/rankingButton');
  const before = new Set(browser.targets());
  await page.touchscreen.tap(rate.x, rate.y);
  const tab = await browser.waitForTarget(t => !before.has(t) && t.type() === 'page' && /^https?:/.test(t.url()),
                                          {timeout: 15000});
  const links = (await drive(page, 'links')).links;
  assert.equal(links.length, 1);
  const id = links[0].match(/^market:\/\/details\?id=(.+)$/);
  assert.ok(id, links[0]);
  assert.equal(tab.url(), 'https://play.google.com/store/apps/details?id=' + id[1]);
  await page.browserContext().close();
});

test('a link opens in a new tab and the game stays', async () => {
  const page = await open(browser, server.url + 'index.html?seed=7', phone);
  await drive(page, 'wait 1');
  const invite = await centre(page, 'MainMenuScene/inviteButton');
  const before = new Set(browser.targets());
  await page.touchscreen.tap(invite.x, invite.y);
  // The new tab comes to the front, and a page behind it gets no frames: what follows
  // asks only for what needs none.
  const tab = await browser.waitForTarget(t => !before.has(t) && t.type() === 'page' && t.url().startsWith('http'),
                                          {timeout: 15000});
  const links = (await drive(page, 'links')).links;
  assert.deepEqual(links, [tab.url()]);
  assert.equal((await drive(page, 'dump MainMenuScene/playButton')).dump.shown, true, 'the game page is still there');
  await page.browserContext().close();
});

test('a turned phone draws the menu and a level across the wider screen; mouse and keys play too', async () => {
  const page = await open(browser, server.url + 'index.html?seed=7', landscape);
  await drive(page, 'wait 1');
  await shoot(page, 'web-main-menu-landscape');
  const play = await centre(page, 'MainMenuScene/playButton');
  await page.mouse.click(play.x, play.y);
  await drive(page, 'wait 1.5');
  await shoot(page, 'web-level-landscape');
  // A typed letter goes into the first free slot.
  await page.keyboard.type(levels[1].ans[0]);
  await drive(page, 'frames 5');
  const slot = (await drive(page, 'dump GamePlayScene/answerSlotLayer/AnswerSlot[0]')).dump;
  assert.equal(find(slot, 'characterText').text, levels[1].ans[0]);
  // Turning back: the canvas follows the viewport at the pixel ratio.
  await page.setViewport(phone);
  await drive(page, 'frames 3');
  const size = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
  assert.deepEqual(size, [phone.width * 2, phone.height * 2]);
  await page.browserContext().close();
});

test('asking friends downloads the picture of the level, a real PNG, and says where it went', async () => {
  const page = await open(browser, server.url + 'index.html?seed=7', phone);
  // Catch the page's download link instead of letting the browser save the file.
  await page.evaluate(() => {
    window.mirabuDownloads = [];
    const click = HTMLAnchorElement.prototype.click;
    HTMLAnchorElement.prototype.click = function() {
      if (!this.download) return click.call(this);
      const name = this.download;
      window.mirabuDownloads.push(fetch(this.href).then(r => r.arrayBuffer())
          .then(b => ({name, bytes: Array.from(new Uint8Array(b))})));
    };
  });
  await drive(page, 'wait 1');
  await drive(page, 'tap MainMenuScene/playButton');
  await drive(page, 'wait 1.5');
  assert.deepEqual(await drive(page, 'tap GamePlayScene/askFriendsButton'), {ok: true});
  await drive(page, 'frames 5');
  const downloads = await page.evaluate(() => Promise.all(window.mirabuDownloads));
  assert.equal(downloads.length, 1);
  assert.equal(downloads[0].name, 'level-1.png');
  const png = readPng(Buffer.from(downloads[0].bytes));
  assert.equal(png.width, 1080);
  assert.equal(png.height, 1350);
  const stats = pictureStats(png);
  assert.ok(stats.colours > 200 && stats.topShare < 0.5, JSON.stringify(stats));
  const toast = (await drive(page, 'dump toastText')).dump;
  assert.equal(toast.text, 'Picture for your friends: your downloads (level-1.png)');
  await page.browserContext().close();
});

// A game that cannot start says why on the page, and keeps saying it: the C++ exception
// crosses from the game's set-up to the page's handler, and the loader's last status
// update does not blank the message.
test('a game that cannot start says why on the page', async () => {
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport(phone);
  await page.goto(server.url + 'index.html?scene=NoSuchScene', {waitUntil: 'load'});
  await page.waitForFunction(() => window.mirabu && window.mirabu.stopped, {timeout: 60000});
  await new Promise(resolve => setTimeout(resolve, 300));  // past the loader's own status updates
  const [stopped, status] = await page.evaluate(() => [window.mirabu.stopped, document.getElementById('status').textContent]);
  assert.equal(stopped, "template 'NoSuchScene' is missing");
  assert.equal(status, "The game stopped: template 'NoSuchScene' is missing");
  await ctx.close();
});

// The sounds are not part of the start-up download: they come right after the first frame,
// from beside the page, and are there to play from the first touch.
test('the sounds come after the first frame and play from the first touch', async () => {
  const first = server.requests.length;
  const page = await open(browser, server.url + 'index.html?seed=7', phone);
  await drive(page, 'wait 1');
  const wanted = fs.readdirSync(path.join(repo, 'content/sounds')).filter(f => f.endsWith('.wav'))
      .map(f => '/content/sounds/' + f).sort();
  assert.deepEqual(server.requests.slice(first).filter(p => p.startsWith('/content/sounds/')).sort(), wanted);
  const play = await centre(page, 'MainMenuScene/playButton');
  await page.touchscreen.tap(play.x, play.y);
  await drive(page, 'wait 1');
  assert.ok((await drive(page, 'sounds')).sounds.some(s => s.clip.startsWith('sounds/')), 'the tap played a sound');
  assert.ok(!page.lines.some(l => l.includes('missing clip')), page.lines.join('\n'));
  await page.browserContext().close();
});

// The player's store is read from IndexedDB while the page's code downloads; a store that
// is back before the code must be kept, not lost to a read into memory not yet there.
test('a store read back before the code has arrived is kept', async () => {
  const slow = await serve(build, {'/index.wasm': 1500});
  const context = await browser.createBrowserContext();
  try {
    const page = await open(browser, slow.url + 'index.html?seed=7', phone, context);
    assert.deepEqual(await drive(page, 'setpref int slowCode 9'), {ok: true});
    await page.close();
    const again = await open(browser, slow.url + 'index.html?seed=7', phone, context);
    assert.equal((await drive(again, 'prefs')).prefs.slowCode, 9,
                 again.lines.filter(l => l.includes('IndexedDB')).join('\n'));
  } finally {
    await context.close();
    await slow.close();
  }
});

// A visit whose read of IndexedDB fails starts from a new store; it must not copy that over
// the player's store in IndexedDB, which the next visit reads again.
test('a visit that cannot read the store leaves the player\'s store as it was', async () => {
  const context = await browser.createBrowserContext();
  try {
    const first = await open(browser, server.url + 'index.html?seed=7', phone, context);
    assert.deepEqual(await drive(first, 'setpref int keepMe 9'), {ok: true});
    await first.close();

    // The next visit's read fails: every read of a stored file answers with an error.
    const failing = await context.newPage();
    await failing.evaluateOnNewDocument(() => {
      IDBObjectStore.prototype.get = function () {
        const request = {};
        setTimeout(() => request.onerror && request.onerror.call(request, {preventDefault() {}}), 0);
        return request;
      };
    });
    failing.lines = [];
    failing.on('console', m => failing.lines.push(m.text()));
    await failing.setViewport(phone);
    await failing.goto(server.url + 'index.html?seed=7', {waitUntil: 'load'});
    await failing.waitForFunction(() => window.mirabu && window.mirabu.firstFrameMs > 0, {timeout: 60000});
    assert.ok(failing.lines.some(l => l.includes('reading IndexedDB failed')), failing.lines.join('\n'));
    assert.equal((await drive(failing, 'prefs')).prefs.keepMe, undefined, 'this visit started from a new store');
    await drive(failing, 'wait 1');
    assert.match((await drive(failing, 'dump toastText')).dump.text, /can't be saved/, 'the player is told');
    await failing.close();

    const later = await open(browser, server.url + 'index.html?seed=7', phone, context);
    assert.equal((await drive(later, 'prefs')).prefs.keepMe, 9);
  } finally {
    await context.close();
  }
});
