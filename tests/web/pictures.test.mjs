// Pictures that come back: a level entered while the network is gone says on its cards that
// its pictures cannot be had, and once the network is back they come, without a reload.
// The page's service worker is bypassed, so what is tested is the game's own fetching (a
// worker that kept the pictures would hide the drop). Needs build-web/ (./web.sh
// --build-only); MIRABU_WEB_SHOTS names a folder for the screenshots.
import {after, before, test} from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {drive, find, launch, phone, pictureStats, readPng, serve, spell} from './page_lib.mjs';

const repo = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const build = process.env.MIRABU_WEB_BUILD || path.join(repo, 'build-web');
const shots = process.env.MIRABU_WEB_SHOTS || path.join(build, 'shots');
const levels = JSON.parse(fs.readFileSync(path.join(repo, 'content/Jsons/levels.json'), 'utf8')).levels;

let browser;
before(async () => {
  fs.mkdirSync(shots, {recursive: true});
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

// What each card says: '' when it shows its picture.
async function cards(page) {
  const says = [];
  for (const k of [1, 2]) {
    const status = (await drive(page, `dump GamePlayScene/pictureBorder${k}/pictureStatus${k}`)).dump;
    says.push(status.shown ? find(status, 'statusText').text : '');
  }
  return says;
}

async function looks(page, nodePath) {
  const node = (await drive(page, 'dump ' + nodePath)).dump;
  const vp = page.viewport(), r = vp.deviceScaleFactor;
  const w = node.size[0] * node.scale[0] / r, h = node.size[1] * node.scale[1] / r;
  const clip = {x: vp.width / 2 + node.world[0] / r - w / 2, y: vp.height / 2 - node.world[1] / r - h / 2, width: w, height: h};
  return pictureStats(readPng(Buffer.from(await page.screenshot({clip}))));
}

test('a network drop mid-visit: the next level says so on its cards, and its pictures come when the network is back', async () => {
  const server = await serve(build);
  const context = await browser.createBrowserContext();
  try {
    const page = await context.newPage();
    page.lines = [];
    page.on('console', m => page.lines.push(m.text()));
    await page.setBypassServiceWorker(true);
    await page.setViewport(phone);
    const start = async () => {
      await page.goto(server.url + 'index.html?seed=7', {waitUntil: 'load'});
      await page.waitForFunction(() => window.mirabu && (window.mirabu.firstFrameMs > 0 || window.mirabu.stopped),
                                 {timeout: 60000});
      assert.equal(await page.evaluate(() => window.mirabu.stopped), '');
    };
    await start();
    // The player is on level 11 from the start of the visit.
    assert.deepEqual(await drive(page, 'setpref int currentArcadeLevel 11'), {ok: true});
    await start();
    await page.evaluate(() => { window.sameVisit = true; });
    assert.deepEqual(await drive(page, 'tap MainMenuScene/playButton'), {ok: true});
    await drive(page, 'wait 2');
    assert.deepEqual(await cards(page), ['', ''], 'level 11 shows its pictures online');
    await spell(page, levels[11].ans.replace(/[ |-]/g, ''));
    await drive(page, 'wait 3');

    // The network goes; Continue enters level 12, whose pictures were never fetched.
    server.setDown(true);
    await page.setOfflineMode(true);
    assert.deepEqual(await drive(page, 'tap GamePlayScene/endGameElement/continueButton'), {ok: true});
    await drive(page, 'wait 3');
    const down = await cards(page);
    for (const said of down) assert.match(said, /^Picture unavailable/, `cards while offline: ${JSON.stringify(down)}`);
    await page.screenshot({path: path.join(shots, 'web-pictures-offline.png')});

    // Back online: the pictures come on the same board, in the same visit.
    server.setDown(false);
    await page.setOfflineMode(false);
    let now = down;
    for (let i = 0; i < 20 && now.some(s => s !== ''); ++i) {
      await drive(page, 'wait 0.5');
      now = await cards(page);
    }
    assert.deepEqual(now, ['', ''], 'the cards show their pictures again');
    assert.ok(server.requests.includes('/content/Pictures/mrb-lvl-12-1.svg'));
    assert.ok(server.requests.includes('/content/Pictures/mrb-lvl-12-2.svg'));
    for (const card of ['pictureBorder1/picture1', 'pictureBorder2/picture2']) {
      const stats = await looks(page, 'GamePlayScene/' + card);
      assert.ok(stats.colours > 40 && stats.topShare < 0.8, `${card} shows its picture: ${JSON.stringify(stats)}`);
    }
    assert.equal(await page.evaluate(() => window.sameVisit), true, 'no reload');
    await page.screenshot({path: path.join(shots, 'web-pictures-back.png')});
  } finally {
    await context.close();
    await server.close();
  }
});
