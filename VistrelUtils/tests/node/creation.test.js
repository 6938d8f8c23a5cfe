'use strict';

const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const test = require('node:test');

const { root, jobs, tempFolder, runProgram } = require('./support');
const { faceSize, Viewer, assertWallColours } = require('./viewer');

const faces = [0, 1, 2, 3, 4, 5];

async function extractSampleProject(t) {
  const folder = tempFolder(t);
  const file = path.join(folder, 'sample.opx');
  runProgram('make-sample-project', [file, '--face-size', String(faceSize)]);
  const { dest } = await jobs.extractVistrelData(file, path.join(folder, 'viewer'));
  return new Viewer(dest);
}

async function packAndExtract(t, viewer) {
  const folder = tempFolder(t);
  const outputfolder = path.join(folder, 'Ausgabe ü');
  const opxfile = path.join(outputfolder, 'Sample plant.opx');
  const result = await jobs.createOpxFileFromVistrelFolder(viewer.path(), outputfolder, opxfile, '');
  assert.deepEqual(result, { result: 'success', opxfile, outputfolder });
  const { dest } = await jobs.extractVistrelData(opxfile, path.join(folder, 'again'));
  return new Viewer(dest);
}

/** Compares the full-size faces of a setup. The tolerance allows for the codecs, but not for a turn or a swap. */
function assertSameFaces(before, after, setup, layerCount) {
  const isFace = (name) => /^(Img|hdr|ir|displayir|scanintensity)_\d_\d\d\./.test(name); // The copies have 3 digits.
  const names = before.list(setup).filter(isFace).map((name) => `${setup}/${name}`);
  assert.equal(names.length, layerCount * faces.length, setup);

  const [expected, actual] = [before, after].map((viewer) => viewer.colours(names));
  names.forEach((name, i) => {
    const samples = actual[i].flat();
    // The new depth mask comes from the point files, which lack the bars of the window, and blanks those.
    const tolerance = name.includes('intensity') ? 0.1 : 0.04;
    expected[i].flat().forEach((value, k) => {
      assert.ok(Math.abs(samples[k] - value) < tolerance * Math.max(1, value), `${name}: ${samples[k]} for ${value}`);
    });
  });
}

test('a project that holds everything survives being extracted, packed and extracted again', async (t) => {
  const before = await extractSampleProject(t);
  const after = await packAndExtract(t, before);
  const assertSame = (view) => assert.deepEqual(view(after), view(before));

  assert.equal(after.registrations().length, 4);
  assertSame((viewer) => viewer.registrations());
  assertWallColours(after, 'Entrance');

  for (const [setup, layerCount] of Object.entries({ Entrance: 5, Entrance_1: 2, Ost: 2, Store: 2 })) {
    assertSame((viewer) => viewer.list(setup));
    assertSameFaces(before, after, setup, layerCount);
    for (const name of before.list(setup).filter((file) => /^Pnt_|\.PNG$|Lod\.xml$/.test(file))) {
      assertSame((viewer) => viewer.bytes(setup, name));
    }

    // What is drawn anew or taken from the clock differs, and so does the order of the neighbours.
    const changing = /^.*(Uid|creationDate|Neighbor |<created>|<modified>).*\n/gm;
    for (const name of ['CubeMapMeta.xml', 'SnapShots.xml']) {
      assertSame((viewer) => viewer.text(setup, name).replace(changing, ''));
    }
  }
  assert.equal(after.matches('Entrance/SnapShots.xml', /<type>(.*?)</g).length, 7);
  assert.match(after.text('Entrance/SnapShots.xml'), /<label>73\.400 \(F\)</);
  assert.match(after.text('Entrance/CubeMapMeta.xml'), /maxPointError>0\.002000</);

  assertSame((viewer) => viewer.mapPositions());
  assertSame((viewer) => viewer.matches('SitesInfo.xml', /<((?:map|area|vertex) .*?)>/g));
  assertSame((viewer) => viewer.text('GeoTags.xml'));
  assertSame((viewer) => viewer.matches('SceneGeoTags.xml', /(<Scene .*?<\/Scene>)/gs).sort());
  assertSame((viewer) => viewer.list('SharedData'));
  assertSame((viewer) => viewer.text('SharedData/Wartung März.txt'));
});

test('a converted package is packed and extracted', async (t) => {
  const folder = tempFolder(t);
  runProgram('make-sample-package', [path.join(folder, 'package'), String(faceSize)]);
  await jobs.extractKroTrek(path.join(folder, 'package'), path.join(folder, 'viewer'));
  const before = new Viewer(path.join(folder, 'viewer'));
  const after = await packAndExtract(t, before);

  assert.deepEqual(after.registrations(), before.registrations());
  assert.deepEqual(after.mapPositions(), before.mapPositions());
  assertWallColours(after, 'Entrance');
  for (const [setup, layerCount] of Object.entries({ Entrance: 3, Gallery: 3, Window: 4 })) {
    assertSameFaces(before, after, setup, layerCount);
    assert.match(after.text(setup, 'CubeMapMeta.xml'), /hasPointData>FALSE</);
  }

  // A tag without a position makes no geotag.
  assert.deepEqual(after.matches('GeoTags.xml', /<Name>(.*?)</g), ['Radiator', 'Picture']);
  const centres = (viewer) => viewer.matches('GeoTags.xml', /<[XYZ]>(.*?)</g).map((text) => Number(text) + 0); // No -0.
  assert.deepEqual(centres(after), centres(before));
});

test('a viewer folder of the older kind is packed', async (t) => {
  const older = await extractSampleProject(t);
  const registrations = older.registrations().filter((line) => !line.includes('Küche'));
  const [, plan] = older.matches('SitesInfo.xml', /src="(.*?)"/g);
  fs.renameSync(older.path(plan), older.path('SiteMap.png'));
  fs.renameSync(older.path('Ost'), older.path('Küche 北_Ost'));
  fs.rmSync(older.path('SitesInfo.xml'));
  older.edit('Küche 北_Ost/CubeMapMeta.xml', (xml) => xml.replace('>Küche 北/Ost<', '>Küche 北_Ost<'));
  older.edit('SWLocation.xml', (xml) => xml.replace(/ dir=".*?"/g, '').replace('北/Ost', '北/Ost (Leveled)'));
  fs.writeFileSync(older.path('FolderNamesMappingInfo.json'), '{"site": {"name": "Werk Süd"}}');
  const page = [
    '<html>',
    '<head><title>Site Map</title></head>',
    '<body>',
    'Here is the site map:<br>',
    '<img src="SiteMap.png" usemap="#site">',
    '<map name="site">',
    '<area shape="circle" coords="150,250,8" href="Store/Vistrel.xml" title="Store">',
    '<area shape="circle" coords="300,100,8" href="Küche 北_Ost/Vistrel.xml" title="Küche 北/Ost">',
    '</map>',
    '</body>',
    '</html>',
  ].join('\r\n');
  fs.writeFileSync(older.path('SiteMap.htm'), page);

  const after = await packAndExtract(t, older);
  assert.equal(older.text('SiteMap.htm'), page);
  assert.ok(older.list().includes('SiteMap.htm-Copy'));
  assert.match(after.text('Store/CubeMapMeta.xml'), /databaseName>Werk Süd</);
  assert.deepEqual(after.registrations().slice(0, 2), registrations.slice(0, 2));
  assert.match(after.registrations()[2], /^name="Küche 北\/Ost" .*\(-19\.000000, 8\.000000, 1\.250000\)/);
  assert.deepEqual(after.mapPositions(), {
    Entrance: undefined,
    Entrance_1: undefined,
    Ost: [300, 100],
    Store: [150, 250],
  });
  assertSameFaces(older, after, 'Store', 2);
});

test('a creation that cannot write fails, and spares the older project file', async (t) => {
  const viewer = await extractSampleProject(t);
  const folder = tempFolder(t);
  const file = path.join(folder, 'site.opx');
  fs.writeFileSync(file, 'older');

  const script = `require(process.argv[1]).createOpxFileFromVistrelFolder(...process.argv.slice(2), '', (error) =>
    console.error(error?.message))`;
  const command = ['-c', 'ulimit -f 100; exec "$@"', 'sh', process.execPath, '-e', script];
  const { stderr } = spawnSync('sh', [...command, root, viewer.path(), folder, file], { encoding: 'utf8' });
  assert.ok(stderr.startsWith(`Failed to write ${file}: `), stderr);
  assert.equal(fs.readFileSync(file, 'utf8'), 'older');
  assert.deepEqual(fs.readdirSync(folder, { recursive: true }).sort(), ['site.opx', 'temp']);
});
