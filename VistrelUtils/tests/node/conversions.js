'use strict';

// The three conversions behind one signature, for tests that treat them alike.

const assert = require('node:assert/strict');
const { createHash } = require('node:crypto');
const fs = require('node:fs');
const path = require('node:path');

const { jobs, runProgram } = require('./support');

/** Each takes its input and a folder of its own, which does not exist yet. */
const conversions = {
  package: (input, output) => jobs.extractKroTrek(input, output),
  project: (input, output) => jobs.extractVistrelData(input, output),
  viewer: (input, output) => jobs.createOpxFileFromVistrelFolder(input, output, path.join(output, 'made.opx'), ''),
};

/** Makes an input for each conversion in `folder`, under the conversion's name. */
async function makeInputs(folder, faceSize = 16, projectOptions = []) {
  const inputs = Object.fromEntries(Object.keys(conversions).map((kind) => [kind, path.join(folder, kind)]));
  runProgram('make-sample-package', [inputs.package, faceSize]);
  runProgram('make-sample-project', [inputs.project, '--face-size', faceSize, ...projectOptions]);
  await conversions.project(inputs.project, inputs.viewer);
  return inputs;
}

/** The files at and below a path, in name order. */
function filesOf(place) {
  if (fs.statSync(place).isFile()) return [place];
  return fs.readdirSync(place).sort().flatMap((name) => filesOf(path.join(place, name)));
}

/** Every file of a viewer folder with a hash of its bytes, leaving out what is drawn at random or from the clock. */
function fingerprint(folder) {
  const uuid = /[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}/gi;
  const clock = /^.*(creationDate|<created>|<modified>).*$/gm;
  const describe = (file) => {
    const bytes = fs.readFileSync(file);
    // A map's picture is followed by metadata that names the setups by random ids.
    const content = file.endsWith('.png') ? bytes.subarray(0, bytes.lastIndexOf('IEND')) : bytes;
    const steady = file.endsWith('.xml') ? content.toString('latin1').replace(uuid, '').replace(clock, '') : content;
    return `${path.relative(folder, file).replace(uuid, '')} ${createHash('sha1').update(steady).digest('hex')}`;
  };
  return filesOf(folder).map(describe).sort();
}

/**
 * What a project file holds (docs/project-file.md), leaving out what is drawn at random or from the clock: its header
 * without its checksums, each object with its tree, blobs and references, and each resource with a hash of its bytes.
 * Ids drawn at random are taken out of names, texts and bytes, and with them the checksums and the order of the
 * entries that they name; the times at which markups and the like were made or changed keep only their names.
 */
function describeProjectFile(file) {
  const uuid = /[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}/gi;
  const clock = /\.m(Created|Modified)\.mTime\0$/;
  const bytes = fs.readFileSync(file);
  const steady = (part) => part.toString('latin1').replace(uuid, '');
  const hash = (part) => createHash('sha1').update(steady(part), 'latin1').digest('hex');
  let at = Number(bytes.readBigUInt64LE(88));
  const take = (size) => bytes.subarray(at, (at += size));
  const u64 = () => Number(take(8).readBigUInt64LE());
  const text = () => steady(take(u64()));
  const times = (count, read) => Array.from({ length: count }, read);

  /** A tree in its binary form (docs/property-tree.md), as one line for each entry, in the order of the lines. */
  const treeOf = (form) => {
    let offset = 0;
    const field = (size) => form.subarray(offset, (offset += size));
    const u16 = () => field(2).readUInt16LE();
    const entries = () =>
      times(u16(), () => {
        const name = steady(field(u16()));
        const length = u16();
        if (length === 0) return [`${name}/`, ...entries().map((line) => `${name}/${line}`)];
        const value = hash(field(length + 3));
        return [clock.test(name) ? name : `${name} ${value}`];
      })
        .flat()
        .sort();
    return entries();
  };

  /** A resource's bytes; those of a site map's picture apart from the tree that follows it, which names setups. */
  const contentOf = (content) => {
    const end = content.lastIndexOf('IEND') + 8;
    const png = content.subarray(0, 8).equals(Buffer.from('\x89PNG\r\n\x1A\n', 'latin1'));
    if (!png || end < 8 || end >= content.length) return hash(content);
    return { picture: hash(content.subarray(0, end)), tree: treeOf(content.subarray(end)) };
  };

  const objects = times(u64(), () => {
    const kind = text();
    return times(u64(), () => ({
      kind,
      id: u64(),
      name: text(),
      tree: treeOf(take(u64())),
      blobs: times(u64(), () => [text(), hash(take(u64()))]),
      references: times(u64(), u64),
    }));
  }).flat();
  let offset = 112;
  const resources = times(u64(), () => {
    const [owner, type, index, size] = [u64(), text(), take(1)[0], u64()];
    const checksum = take(4).readUInt32LE();
    const content = bytes.subarray(offset, (offset += size));
    const drawn = content.toString('latin1').search(uuid) >= 0;
    return { owner, type, index, size, content: contentOf(content), checksum: drawn ? 'of random ids' : checksum };
  });
  assert.equal(at, bytes.length, `${file} ends with its catalogue`);
  assert.equal(offset, Number(bytes.readBigUInt64LE(88)), `${file} has its resources back to back`);
  return { header: bytes.subarray(0, 104).toString('hex'), objects, resources };
}

module.exports = { conversions, makeInputs, filesOf, fingerprint, describeProjectFile };
