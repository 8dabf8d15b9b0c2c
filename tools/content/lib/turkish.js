'use strict';
// Turkish content: dictionary, rude words, circumflex pairs, misspellings and question candidates.
const fs = require('fs');
const path = require('path');
const hunspell = require('./hunspell');
const kenet = require('./kenet');
const inflect = require('./inflect');
const clues = require('./clues');
const edits = require('./edits');
const rudeForms = require('./rude');
const meanings = require('./meanings');
const { trLower, trUpper, onWheel, len, plainTr, foldTr } = require('./text');

const NM = path.join(__dirname, '..', 'node_modules');
const EDITS = path.join(__dirname, '..', 'edits');
const LETTERS = /^[a-zçğıöşüâîû]+$/;
const MAX_FORM = 14;

// Tags that only describe a word, not which class of word it is.
const NON_CLASS = new Set(['IS_OA', 'IS_KIS', 'IS_HEADER', 'CL_NONE', 'EK']);
// Classes whose words are never answers.
const FUNCTION_TAGS = ['IS_ZM', 'IS_CONJ', 'IS_POSTP', 'IS_DET', 'IS_QUES', 'IS_INTERJ', 'IS_KIS'];
const STOP = new Set(['BİR', 'BU', 'ŞU', 'VE', 'İLE', 'OLAN', 'İÇİN', 'GİBİ', 'VEYA', 'DA', 'DE', 'KİMSE',
  'OLARAK', 'BİRİ', 'İÇİNDE', 'ÇOK', 'AZ', 'YER', 'ŞEY', 'İŞ', 'DURUM', 'OLMAK', 'ETMEK', 'YAPMAK']);

function loadLexicon() {
  const lex = new Map();
  const file = path.join(NM, 'nlptoolkit-dictionary', 'turkish_dictionary.txt');
  for (const line of fs.readFileSync(file, 'utf8').split('\n')) {
    const f = line.trim().split(/\s+/);
    if (f.length < 2 || !LETTERS.test(f[0])) continue;
    lex.set(f[0], new Set(f.slice(1)));
  }
  return lex;
}

function hasClass(tags) {
  for (const t of tags) if (!NON_CLASS.has(t)) return true;
  return false;
}

function kindsOf(tags) {
  const kinds = [];
  if (tags.has('CL_ISIM') || tags.has('IS_ADJ')) kinds.push('noun');
  if (tags.has('CL_FIIL')) kinds.push('verb');
  return kinds;
}

function rootKind(analysis) {
  const tag = analysis.split('+')[1] || '';
  if (tag === 'VERB') return 'verb';
  if (tag === 'NOUN' || tag === 'ADJ') return 'noun';
  return 'other';
}

// Counts of every token of the news corpus and the treebank, and of every
// lemma (with its word class) the treebank names.
function loadCounts() {
  const tokens = new Map();
  const bump = (m, k) => m.set(k, (m.get(k) || 0) + 1);
  const corpus = fs.readFileSync(path.join(NM, 'nlptoolkit-corpus', 'corpus.txt'), 'utf8');
  for (const t of corpus.split(/\s+/)) if (t) bump(tokens, trLower(t));
  const roots = new Map();
  const proper = new Map();
  const tb = fs.readFileSync(path.join(NM, 'nlptoolkit-morphologicalanalysis', 'penntreebank.txt'), 'utf8');
  for (const line of tb.split('\n')) {
    const tab = line.indexOf('\t');
    if (tab < 0) continue;
    const analysis = line.slice(tab + 1);
    if (analysis.includes('+PROP')) {
      bump(proper, trLower(analysis.split('+')[0]));
      continue;
    }
    bump(tokens, trLower(line.slice(0, tab)));
    bump(roots, trLower(analysis.split('+')[0]) + ' ' + rootKind(analysis));
  }
  return { tokens, roots, proper };
}

function isForeignOnly(word, wn) {
  const senses = wn.get(word);
  return senses !== undefined && senses.length > 0 && senses.every((s) => s.foreign);
}

// Lemmas a speaker knows: a word class, accepted in lower case by the spell checker
// (proper nouns are capitalised there), and not only a foreign borrowing. A word that
// is both a noun and a verb stem ("yıl", "kat") gives one entry per class.
function chooseLemmas(lex, spell, wn) {
  const lemmas = new Map();
  for (const [w, tags] of lex) {
    if (!hasClass(tags) || tags.has('IS_KIS')) continue;
    if (!spell.has(w) || isForeignOnly(w, wn)) continue;
    const kinds = kindsOf(tags);
    if (kinds.length === 0) kinds.push('other');
    for (const kind of kinds) lemmas.set(w + ' ' + kind, { word: w, tags, kind, forms: [] });
  }
  return lemmas;
}

function attachForms(lemmas, spell) {
  for (const lemma of lemmas.values()) {
    if (lemma.kind === 'other') continue;
    const spelt = (f) => spell.has(f);
    const forms = inflect.candidates(lemma.word, lemma.kind, lemma.tags, spelt);
    lemma.forms = forms.filter(spelt);
    lemma.dropped = forms.dropped;
  }
}

// Each token is credited to one lemma: among the lemmas it can be a form of, the one
// the treebank names most often (then nouns before verbs, then the shorter lemma).
function attachFrequency(lemmas, counts) {
  for (const lemma of lemmas.values()) lemma.properCount = counts.proper.get(lemma.word) || 0;
  const claims = new Map();
  const claim = (token, key) => {
    if (!counts.tokens.has(token)) return;
    if (!claims.has(token)) claims.set(token, []);
    claims.get(token).push(key);
  };
  for (const [key, lemma] of lemmas) {
    lemma.freq = counts.roots.get(key) || 0;
    claim(lemma.word, key);
    for (const f of lemma.forms) claim(f, key);
  }
  for (const [token, keys] of claims) {
    keys.sort((a, b) => {
      const ra = counts.roots.get(a) || 0;
      const rb = counts.roots.get(b) || 0;
      if (ra !== rb) return rb - ra;
      const la = lemmas.get(a);
      const lb = lemmas.get(b);
      if (la.kind !== lb.kind) return la.kind === 'noun' ? -1 : lb.kind === 'noun' ? 1 : 0;
      return len(la.word) - len(lb.word) || cmp(a, b);
    });
    lemmas.get(keys[0]).freq += counts.tokens.get(token);
  }
}

function loadRude() {
  const listed = JSON.parse(fs.readFileSync(path.join(NM, 'naughty-words', 'tr.json'), 'utf8'));
  const keepOut = new Set(edits.loadList(path.join(EDITS, 'tr-rude-innocent.txt')).map(trUpper));
  const added = edits.loadList(path.join(EDITS, 'tr-rude-added.txt')).map(trUpper);
  const rude = new Set();
  for (const w of listed.map(trUpper).concat(added)) {
    if (w.includes(' ') || len(w) < 3 || keepOut.has(w)) continue;
    rude.add(w);
  }
  return { rude, innocent: keepOut };
}

// Plain spellings that are only a circumflex-less variant of a circumflex word
// ("rüzgar" for "rüzgâr", "bekar" for "bekâr"): the circumflex is one that standard spelling
// keeps (â or û after k or g, which marks the palatal consonant) and the plain spelling has
// no main sense of its own: its first KeNet sense is a sense of the circumflex word, or it
// has no KeNet sense at all. One of the two spellings must be a lemma with a word class
// (the lexicon gives "sükûn" no class, "sükun" one). Such a plain form is no word of its
// own: typing it shows the circumflex form. Older circumflexes ("âşk", "hayâl") are not used.
function circumflexVariants(lex, wn) {
  const variants = new Map();
  for (const [w, tags] of lex) {
    if (!/[kg][âû]/.test(w) || tags.has('IS_KIS') || isForeignOnly(w, wn)) continue;
    const p = plainTr(w);
    if (p === w || variants.has(p) || !(hasClass(tags) || hasClass(lex.get(p) || new Set()))) continue;
    const own = wn.get(p) || [];
    const shared = new Set((wn.get(w) || []).map((s) => s.id));
    if (own.length === 0 || shared.has(own[0].id)) variants.set(p, w);
  }
  return variants;
}

// The typed form with the circumflexes of `shown` put back where the letters match.
function restoreCircumflex(typed, shown) {
  const t = [...typed];
  const s = [...shown];
  for (let i = 0; i < s.length && i < t.length; i++) {
    if ('âîû'.includes(s[i]) && t[i] === plainTr(s[i])) t[i] = s[i];
  }
  return t.join('');
}

function buildDictionary(lemmas, rude, variants) {
  const words = new Set();
  const variantForms = new Map();
  const add = (w) => {
    const u = trUpper(w);
    const n = len(u);
    if (n >= 3 && n <= 7 && onWheel('tr', u) && !rude.has(u)) words.add(u);
  };
  for (const lemma of lemmas.values()) {
    const forms = [lemma.word].concat(lemma.forms);
    if (variants.has(lemma.word)) {
      for (const f of forms) variantForms.set(f, restoreCircumflex(f, variants.get(lemma.word)));
      continue;
    }
    forms.forEach(add);
  }
  return { words, variantForms };
}

// Words written with a circumflex whose plain typed form is not a word of its own.
function buildCircumflex(lemmas, words, rude, variantForms) {
  const shownFor = new Map();
  const offer = (shownLower) => {
    const typed = trUpper(plainTr(shownLower));
    const n = len(typed);
    if (n < 3 || n > 8 || !onWheel('tr', typed) || words.has(typed) || rude.has(typed)) return;
    if (!shownFor.has(typed)) shownFor.set(typed, trUpper(shownLower));
  };
  for (const lemma of lemmas.values()) {
    // Relational adjectives in -î take no inflection worth a hint.
    const forms = lemma.word.endsWith('î') ? [] : lemma.forms;
    for (const w of [lemma.word].concat(forms)) if (/[âîû]/.test(w)) offer(w);
  }
  for (const shown of variantForms.values()) if (/[âîû]/.test(shown)) offer(shown);
  const pairs = [];
  for (const typed of [...shownFor.keys()].sort(cmp)) pairs.push(shownFor.get(typed), typed);
  return pairs;
}

// Reviewed misspellings. The correct form carries a leading "#", which no typed word has.
function buildMisspellings(words, rude) {
  const pairs = [];
  const seen = new Set();
  const problems = [];
  for (const line of edits.loadList(path.join(EDITS, 'tr-misspellings.tsv'))) {
    const [wrong, right] = line.split('\t').map((s) => s.trim());
    const typed = trUpper(wrong || '');
    const n = len(typed);
    let why = null;
    if (!right) why = 'no correct form';
    else if (seen.has(typed)) why = 'listed twice';
    else if (n < 3 || n > 8 || !onWheel('tr', typed)) why = 'not a typable word of 3 to 8 letters';
    else if (words.has(typed)) why = 'a valid word';
    else if (rude.has(typed)) why = 'a rude word';
    if (why) {
      problems.push(`tr-misspellings.tsv: "${line}": ${why}`);
      continue;
    }
    seen.add(typed);
    pairs.push(typed, '#' + trUpper(right));
  }
  if (problems.length) throw new Error(problems.join('\n'));
  return pairs;
}

function cmp(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

function capitalise(s) {
  const [first, ...rest] = [...s];
  return trUpper(first) + rest.join('');
}

// Stems the clue must not contain: the answer, the verb stem, softened stems.
function stemsOf(answerWord, lemma) {
  const stems = new Set([trUpper(answerWord), trUpper(lemma.word)]);
  const a = [...lemma.word];
  const soft = { p: 'b', ç: 'c', t: 'd', k: 'ğ' }[a[a.length - 1]];
  if (soft) stems.add(trUpper(a.slice(0, -1).join('') + soft));
  if (a.length >= 5) stems.add(trUpper(a.slice(0, -1).join('')));
  return [...stems];
}

function sensesFor(answerWord, lemma, wn) {
  const want = lemma.kind === 'verb' ? new Set(['v']) : new Set(['n', 'a']);
  return (wn.get(answerWord) || []).filter((s) => want.has(s.pos) && !s.foreign);
}

const MAX_TR_CLUE = 80;

function clueFor(answerWord, lemma, wn, insideFor) {
  const answer = trUpper(answerWord);
  const stems = stemsOf(answerWord, lemma);
  let best = null;
  sensesFor(answerWord, lemma, wn).slice(0, 6).forEach((s, rank) => {
    let c = clues.tidy(s.def);
    if (len(c) > 45 && c.includes(';')) c = clues.tidy(c.split(';')[0]);
    if (!c || len(c) > MAX_TR_CLUE || len(c) < 4) return;
    if (/^(bir özel isim|bkz)/i.test(c) || /…|\.\.\.|^-/.test(c)) return;
    if (/\b(argo|müstehcen|hakaret|aşağılama)/i.test(c)) return;
    c = capitalise(c);
    if (clues.givesAway(trUpper(c), answer, stems, STOP, 'prefix', insideFor(answer))) return;
    // "Xme işi" style definitions of verbal nouns only restate the verb.
    if (/(MA|ME|IŞ|İŞ|UŞ|ÜŞ|IM|İM|UM|ÜM)$/.test(answer) && /\b(işi|durumu|biçimi|eylemi)$/.test(c)) return;
    const score = rank * 8 + Math.max(0, len(c) - 40) * 0.4 - Math.min(s.relations, 40) * 0.3
      - (s.wiki ? 6 : 0) + (len(c) < 8 ? 10 : 0) + (/^Bu /.test(c) ? 25 : 0);
    if (!best || score < best.score) best = { clue: c, score };
  });
  return best ? best.clue : null;
}

function isAnswerLemma(lemma, rude, innocent) {
  if (lemma.kind === 'other') return false;
  if (FUNCTION_TAGS.some((t) => lemma.tags.has(t))) return false;
  if (lemma.tags.has('IS_OA') && !lemma.tags.has('CL_ISIM') && !lemma.tags.has('IS_ADJ')) return false;
  // Also a name ("Ali", "Yılmaz"): an answer only when the treebank uses it more as a word.
  if (lemma.tags.has('IS_OA') && lemma.properCount > 0 && lemma.properCount >= lemma.freq / 4) return false;
  const u = trUpper(lemma.word);
  return !rude.has(u) && !innocent.has(u);
}

// Question candidates: every lemma (verbs as infinitives) with a usable clue.
function questionCandidates(lemmas, words, rude, innocent, wn, ed, notAnswers, insideFor) {
  const out = [];
  for (const lemma of lemmas.values()) {
    if (!isAnswerLemma(lemma, rude, innocent)) continue;
    const answerWord = lemma.kind === 'verb' ? inflect.applyTemplate(lemma.word, 'mAk') : lemma.word;
    const answer = trUpper(answerWord);
    const n = len(answer);
    if (n < 3 || n > 8 || !onWheel('tr', answer) || ed.drop.has(answer) || notAnswers.has(answer)) continue;
    if (n <= 7 && !words.has(answer)) continue;
    const clue = ed.clue.get(answer) || clueFor(answerWord, lemma, wn, insideFor);
    if (!clue) continue;
    out.push({ answer, clue, freq: lemma.freq, length: n, verb: lemma.kind === 'verb', stems: stemsOf(answerWord, lemma) });
  }
  return out;
}

// ---- meanings ----

const MEANING_SKIP = /^(bir özel isim|bkz)|…|\.\.\.|^-|\b(argo|müstehcen|hakaret|aşağılama)/i;

function lemmaKey(lemma) {
  return trUpper(lemma.kind === 'verb' ? inflect.applyTemplate(lemma.word, 'mAk') : lemma.word);
}

// The lemma's main sense that makes a shown meaning: as for clues, an early sense in KeNet's order,
// one well linked in the net or with an encyclopaedia entry, and one that needs no cutting.
// A definition that leans on another ("Bu ağacın meyvesi") is no meaning on its own.
function lemmaMeaning(lemma, wn, bad) {
  const key = lemmaKey(lemma);
  const want = lemma.kind === 'verb' ? ['v'] : lemma.kind === 'noun' ? ['n', 'a'] : null;
  let best = null;
  let rank = 0;
  for (const s of wn.get(trLower(key)) || []) {
    if (want && !want.includes(s.pos)) continue;
    if (!s.def || MEANING_SKIP.test(s.def) || /^bu\b/i.test(s.def)) continue;
    const m = meanings.shape(s.def, capitalise);
    if (!m || !meanings.acceptable('tr', trUpper(m), key, bad)) continue;
    const score = rank++ * 8 - Math.min(s.relations, 40) * 0.3 - (s.wiki ? 6 : 0) + (m.endsWith('…') ? 12 : 0);
    if (!best || score < best.score) best = { m, score };
  }
  return best ? best.m : null;
}

// The meanings file: every lemma behind a dictionary word or an answer with its meaning, every
// other dictionary word pointing at the lemma it is a form of, and every answer (its clue on one
// line when no sense makes a meaning). A word typed without its circumflex (RÜZGAR, KATİBİ) is an
// extra word too: it is listed as typed, and so is its lemma (RÜZGARLAR → rüzgar), unless the
// lemma's typed spelling is a word of its own (kâr typed is KAR, snow): then it has the meaning
// itself.
function buildMeanings(lemmas, words, wn, bad, liste, circumflexTyped) {
  const clueOf = new Map();
  for (let i = 0; i + 1 < liste.length; i += 2) clueOf.set(liste[i], liste[i + 1].replace(/ {3}/g, ' '));
  const asTyped = (f) => {
    const u = trUpper(f);
    if (words.has(u) || clueOf.has(u)) return u;
    const plain = trUpper(plainTr(f));
    return circumflexTyped.has(plain) ? plain : null;
  };
  const claims = new Map();
  for (const lemma of lemmas.values()) {
    // Letters ("d", "e") are lemmas too, but no word a player spells is a form of one.
    if (len(lemma.word) < 2) continue;
    const shownKey = lemmaKey(lemma);
    const typedKey = trUpper(plainTr(shownKey));
    const key = typedKey !== shownKey && words.has(typedKey) ? null : typedKey;
    for (const f of [lemma.word].concat(lemma.forms)) {
      const u = asTyped(f);
      if (!u) continue;
      // The word's own lemma first, then one that builds it without dropping a vowel (kil →
      // kilde, not kilit), then the commonest.
      const rank = (u === typedKey ? 2 : 0) + (lemma.dropped && lemma.dropped.has(f) ? 0 : 1);
      const best = claims.get(u);
      if (!best || rank > best.rank || (rank === best.rank && lemma.freq > best.freq)) {
        claims.set(u, { lemma, key: key || u, freq: lemma.freq, rank });
      }
    }
    if (clueOf.has(shownKey)) claims.set(shownKey, { lemma, key: shownKey, freq: Infinity, rank: Infinity });
  }
  const own = new Map();
  const meaningOf = (lemma, key) => {
    if (!own.has(key)) own.set(key, lemmaMeaning(lemma, wn, bad));
    return own.get(key);
  };
  const formOf = new Map();
  for (const [word, { lemma, key }] of claims) if (meaningOf(lemma, key)) formOf.set(word, key);
  for (const [answer, clue] of clueOf) if (!own.get(answer)) own.set(answer, clue);
  for (const [k, m] of own) if (!m) own.delete(k);
  return meanings.entries(own, formOf, bad);
}

function build() {
  const lex = loadLexicon();
  const wn = kenet.load(path.join(NM, 'nlptoolkit-wordnet', 'turkish_wordnet.xml'));
  const spell = hunspell.expand(path.join(NM, 'dictionary-tr', 'index.aff'),
    path.join(NM, 'dictionary-tr', 'index.dic'), MAX_FORM);
  const lemmas = chooseLemmas(lex, spell, wn);
  attachForms(lemmas, spell);
  attachFrequency(lemmas, loadCounts());
  const { rude: entries, innocent } = loadRude();
  const variants = circumflexVariants(lex, wn);
  const { words, variantForms } = buildDictionary(lemmas, new Set(), variants);
  for (const w of edits.loadList(path.join(EDITS, 'tr-words-added.txt'))) {
    const u = trUpper(w);
    if (spell.has(w) && len(u) >= 3 && len(u) <= 7) words.add(u);
  }
  const innocentForms = new Set(edits.loadList(path.join(EDITS, 'tr-rude-forms-innocent.txt')).map(trUpper));
  const refused = rudeForms.refuse('tr', [...entries], innocentForms, innocent, words);
  const rude = new Set(refused.rude);
  for (const r of rude) words.delete(r);
  const ed = edits.load(path.join(EDITS, 'tr.tsv'));
  const sozluk = {
    words,
    harfSapkaAtilmis: buildCircumflex(lemmas, words, rude, variantForms),
    ayipKelimeler: refused.rude,
    yanlisKelimeler: buildMisspellings(words, rude),
    innocentForms: refused.innocent,
    removedAsRude: refused.removed,
  };
  // Typed forms of the pair lists are never answers: the answer test comes first.
  const notAnswers = new Set();
  const pairsOf = (list) => list.filter((_, i) => i % 2 === 1);
  for (const t of pairsOf(sozluk.harfSapkaAtilmis)) notAnswers.add(t);
  for (const t of sozluk.yanlisKelimeler.filter((_, i) => i % 2 === 0)) notAnswers.add(t);
  for (const p of variants.keys()) notAnswers.add(trUpper(p));
  const coincidences = clues.loadCoincidences(path.join(EDITS, 'tr-clue-coincidences.txt'), trUpper);
  const insideFor = (answer) => ({ parts: clues.innerParts('tr', answer, (p) => words.has(p)), coincidences });
  const candidates = questionCandidates(lemmas, words, rude, innocent, wn, ed, notAnswers, insideFor);
  const stemsByAnswer = new Map(candidates.map((c) => [c.answer, c.stems]));
  // Hand-written questions meet the same rules as generated ones.
  const checkHead = (answer, clue) => {
    const n = len(answer);
    if (n < 3 || n > 8 || !onWheel('tr', answer)) return 'not a typable answer of 3 to 8 letters';
    if (n <= 7 && !words.has(answer)) return 'not in the dictionary';
    if (rude.has(answer) || innocent.has(answer) || notAnswers.has(answer)) return 'not allowed as an answer';
    const stems = stemsByAnswer.get(answer) || [answer];
    if (clues.givesAway(trUpper(clue), answer, stems, STOP, null, insideFor(answer))) return 'clue gives the answer away';
    return null;
  };
  clues.checkClueEdits(ed, (answer, clue) => clues.givesAway(trUpper(clue), answer, [answer], STOP, null, insideFor(answer)));
  const bad = meanings.badWords(rude, (r) => rudeForms.checkForms('tr', r), new Set(refused.innocent));
  const circumflexTyped = new Set(sozluk.harfSapkaAtilmis.filter((_, i) => i % 2 === 1));
  const meaningsFor = (liste) => buildMeanings(lemmas, words, wn, bad, liste, circumflexTyped);
  return { sozluk, candidates, edits: ed, checkHead, coincidences, meaningsFor };
}

module.exports = { build, capitalise, STOP };
