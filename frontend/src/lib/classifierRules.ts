// The page's classification data: the rule table and the keyword lists.
//
// The six keyword lists and the browser names are word for word those of the tracker's own
// categorizer, in the same order: the two sides must agree on what a keyword is,
// even though they decide differently around them. The twelve entries that name outside
// services (the launcher "battle.net"; the title entries "vk.com", "mail.ru", "x.com",
// "kick.com", "jut.su", "music.yandex", "chess.com", "agar.io", "slither.io",
// "localhost", "127.0.0.1") are ours and must be the same on both sides.

import type { CategoryId } from '../types';

export interface CategoryRule {
  /** Never read; not unique. */
  id: string;
  /** Lower-case process name without ".exe", or a word or phrase of a title. */
  match: string;
  category: CategoryId;
  /** Kind of application; never read. */
  type: string;
}

interface Run {
  prefix: string;
  category: CategoryId;
  type: string;
  matches: readonly string[];
  /** The row id when it is not the prefix, a hyphen and the match. */
  idOf?: (match: string) => string;
  /** Rows of the run that differ from it. */
  except?: Record<string, Partial<CategoryRule>>;
}

const GAMES: readonly string[] = [
  'cs2', 'csgo', 'dota2', 'tf2', 'hl2', 'portal2', 'left4dead2', 'deadlock', 'artifact', 'underlords',
  'valorant', 'riotclientservices', 'leagueclient', 'league of legends', 'tft', 'legends of runeterra',
  'pubg', 'tslgame', 'apex', 'r5apex', 'fortnite', 'fortniteclient-win64-shipping', 'overwatch',
  'overwatch2', 'rainbowsix', 'rainbowsix_vulkan', 'siege', 'rust', 'rustclient', 'escapefromtarkov',
  'escapefromtarkov_befall', 'dayz', 'dayz_x64', 'warzone', 'cod', 'call of duty', 'blackops',
  'modernwarfare', 'battlefield', 'bf2042', 'bfv', 'bf1', 'bf4', 'destiny2', 'halo', 'haloinfinite',
  'warframe', 'worldoftanks', 'wot', 'warthunder', 'worldofwarships', 'enlisted', 'crossout',
  'genshinimpact', 'starrail', 'zenlesszonezero', 'wutheringwaves', 'honkai3rd', 'toweroffantasy',
  'palworld', 'helldivers2', 'lethal company', 'phasmophobia', 'seaofthieves', 'rocketleague',
  'brawlhalla', 'multiversus', 'fallguys', 'amongus', 'roblox', 'robloxplayerbeta', 'minecraft',
  'javaw', 'bedrock', 'tlauncher', 'curseforge', 'modrinth', 'atlauncher', 'prismlauncher', 'gta5',
  'gta_sa', 'gtaiv', 'rdr2', 'reddeadredemption2', 'bully', 'maxpayne3', 'cyberpunk2077', 'witcher3',
  'witcher2', 'witcher', 'mafia', 'mafiade', 'mafia2', 'mafia3', 'watchdogs', 'watchdogs2',
  'watchdogslegion', 'saintsrow', 'justcause3', 'justcause4', 'sleepingdogs', 'madmax', 'farcry4',
  'farcry5', 'farcry6', 'farcryprimal', 'assassinscreed', 'acvalhalla', 'acodyssey', 'acorigins',
  'acmirage', 'acblackflag', 'eldenring', 'darksouls', 'darksoulsii', 'darksoulsiii', 'sekiro',
  'armoredcore6', 'liesofp', 'lords of the fallen', 'blackmythwukong', 'monsterhunter',
  'monsterhunterworld', 'monsterhunterrise', 'dragonsdogma2', 'niorh', 'nioh2', 'wolong',
  'stellarblade', 'sifu', 'godofwar', 'godofwarragnarok', 'spiderman', 'spidermanmilesmorales',
  'ghost of tsushima', 'the last of us', 'tlou', 'uncharted', 'horizonzerodawn', 'horizonforbiddenwest',
  'daysgone', 'deathstranding', 'returnal', 'infamous', 'baldursgate3', 'bg3', 'divinityoriginalsin2',
  'pathfinder', 'pillarsofeternity', 'starfield', 'skyrim', 'skyrimse', 'fallout4', 'fallout76',
  'falloutnv', 'fallout3', 'oblivion', 'dragonage', 'masseffect', 'masseffectlegendary', 'diablo',
  'diabloii', 'diabloiii', 'diabloiv', 'pathofexile', 'poe', 'lastepoch', 'grimdawn', 'torchlight',
  'civilization', 'civ6', 'civ5', 'heartsofiron4', 'hoi4', 'crusaderkings3', 'ck3', 'eu4',
  'europauniversalis4', 'stellaris', 'victoria3', 'totalwar', 'warhammer3', 'rome2', 'threekingdoms',
  'ageofempires', 'aoe2de', 'aoe4', 'starcraft', 'starcraft2', 'warcraft3', 'c&c', 'commandandconquer',
  'companyofheroes', 'dawnofwar', 'mountandblade2', 'bannerlord', 'warband', 'kenshi', 'rimworld',
  'factorio', 'dwarffortress', 'satisfactory', 'dyson sphere program', 'oxygennotincluded',
  'subnautica', 'subnauticabelowzero', 'nomanssky', 'kerbalspaceprogram', 'ksp', 'astroneer', 'valheim',
  'theforest', 'sonsoftheforest', 'ark', 'ark survival ascended', 'conanexiles', 'v rising',
  'greenhell', 'raft', 'grounded', 'terraria', 'stardew valley', 'corekeeper', 'starbound',
  'dontstarve', 'projectzomboid', '7daystodie', 'stateofdecay2', 'tekken7', 'tekken8', 'streetfighter6',
  'sf6', 'mortalkombat1', 'mk11', 'mkx', 'guiltygearstrive', 'dbfz', 'forzahorizon4', 'forzahorizon5',
  'forzamotorsport', 'f1_2023', 'f1_24', 'assetto corsa', 'assettocorsacompetizione', 'iracing',
  'rfactor2', 'beamng.drive', 'beamng', 'dirt rally 2.0', 'wrc', 'ea sports wrc', 'needforspeed',
  'nfsunbound', 'nfsheat', 'thecrew', 'thecrewmotorfest', 'grid', 'wreckfest', 'burnoutparadise',
  'eurotrucks2', 'americantrucks', 'snowrunner', 'mudrunner', 'expeditions', 'fifa23', 'fc24', 'fc25',
  'efootball', 'pes', 'nba2k24', 'nba2k25', 'madden', 'nhl', 'pga tour', 'wwe2k24', 'residentevil',
  're2', 're3', 're4', 're7', 're8', 'silenthill2', 'deadspace', 'thecallistoprotocol', 'alanwake2',
  'control', 'quantumbreak', 'outlast', 'outlast2', 'amnesia', 'soma', 'alienisolation',
  'theevilwithin', 'little nightmares', 'inside', 'limbo', 'detroitbecomehuman', 'heavyrain',
  'beyondtwosouls', 'untildawn', 'lifeisstrange', 'thewalkingdead', 'telltale', 'wolfamongus',
  'discoelysium', 'pentiment', 'steam', 'steamwebhelper', 'epicgameslauncher', 'origin', 'eadesktop',
  'battle.net', 'upc', 'ubisoftconnect', 'gog galaxy', 'galaxyclient', 'riotclient', 'vkplay', 'itch',
  'gamejolt',
];
const DEVELOPMENT: readonly string[] = [
  'code', 'cursor', 'windsurf', 'trae', 'cline', 'zed', 'devenv', 'visualstudio', 'idea64', 'pycharm64',
  'webstorm64', 'clion64', 'rider64', 'goland64', 'phpstorm64', 'rubymine64', 'datagrip64',
  'androidstudio', 'xcode', 'eclipse', 'netbeans', 'sublime_text', 'atom', 'notepad++', 'vim', 'nvim',
  'gvim', 'emacs', 'geany', 'codeblocks', 'windows terminal', 'wt', 'powershell', 'pwsh', 'cmd',
  'conemu64', 'alacritty', 'wezterm', 'hyper', 'git-bash', 'bash', 'zsh', 'fish', 'putty', 'kitty',
  'mobaxterm', 'termius', 'securecrt', 'xshell', 'dbeaver', 'datagrip', 'pgadmin4', 'mysqlworkbench',
  'navicat', 'heidisql', 'redis-desktop-manager', 'mongodbcompass', 'postman', 'insomnia', 'hoppscotch',
  'soapui', 'docker', 'docker desktop', 'podman', 'lens', 'k9s', 'wireshark', 'fiddler', 'charles',
  'proxyman', 'burpsuite', 'ghidra', 'idag64', 'x64dbg', 'x32dbg', 'ollydbg', 'cheatengine', 'radare2',
  'python', 'python3', 'pythonw', 'node', 'npm', 'pnpm', 'yarn', 'bun', 'deno', 'rustc', 'cargo', 'go',
  'gcc', 'g++', 'clang', 'clang++', 'make', 'cmake', 'ninja', 'gradle', 'mvn', 'dotnet', 'javac',
  'java', 'php', 'ruby', 'perl', 'elixir', 'git', 'git-gui', 'sourcetree', 'gitkraken', 'fork',
  'tortoisegit',
];
const CREATIVE: readonly string[] = [
  'photoshop', 'illustrator', 'indesign', 'premiere', 'afterfx', 'lightroom', 'audition', 'animate',
  'media encoder', 'xd', 'acrobat', 'bridge', 'substance 3d', 'resolve', 'davinci resolve', 'capcut',
  'vegas', 'final cut', 'filmora', 'camtasia', 'obs64', 'obs', 'streamlabs', 'prism live', 'handbrake',
  'virtualdub', 'avidemux', 'figma', 'canva', 'krita', 'painttool sai', 'sai2', 'clipstudio',
  'coreldraw', 'affinity photo', 'affinity designer', 'affinity publisher', 'gimp', 'inkscape',
  'aseprite', 'pixelorama', 'mischief', 'blender', 'maya', '3dsmax', 'zbrush', 'cinema 4d', 'c4d',
  'houdini', 'rhino', 'fusion360', 'autocad', 'solidworks', 'inventor', 'sketchup', 'unrealengine',
  'unrealeditor', 'unity', 'unityhub', 'godot', 'gamemaker', 'defold', 'fl64', 'flstudio', 'ableton',
  'live', 'reaper', 'cubase', 'studio one', 'pro tools', 'bitwig', 'logic', 'audacity', 'cakewalk',
  'wavelab', 'guitar pro', 'musescore', 'sibelius',
];
const BROWSERS: readonly string[] = [
  'chrome', 'firefox', 'msedge', 'edge', 'brave', 'opera', 'operagx', 'vivaldi', 'arc', 'safari',
  'torbrowser', 'browser', 'yandex', 'waterfox', 'palemoon', 'librewolf', 'floorp', 'chromium',
  'mullvadbrowser',
];
const MESSENGERS: readonly string[] = [
  'telegram', 'discord', 'slack', 'teams', 'whatsapp', 'skype', 'zoom', 'signal', 'viber', 'wechat',
  'line', 'element', 'matrix', 'mattermost', 'vk', 'thunderbird', 'outlook', 'mailspring',
];
const OFFICE: readonly string[] = [
  'winword', 'excel', 'powerpnt', 'onenote', 'notion', 'obsidian', 'logseq', 'anytype', 'evernote',
  'joplin', 'typora', 'marktext', 'soffice', 'writer', 'calc', 'impress', 'clickup', 'asana', 'trello',
  'todoist', 'ticktick',
];
const MORE_GAMES: readonly string[] = [
  'crossfire', 'pointblank', 'warface', 'paladins', 'smite', 'heroes of the storm', 'hots',
  'hearthstone', 'magic the gathering', 'mtg arena', 'runescape', 'osrs', 'black desert', 'bdo',
  'final fantasy xiv', 'ffxiv', 'guild wars 2', 'gw2', 'the elder scrolls online', 'eso', 'eve online',
  'albion online', 'lost ark', 'maplestory', 'lineage', 'lineage2', 'aion', 'tera', 'blade and soul',
  'metin2', 'mu online', 'dead cells', 'hades', 'hades2', 'slay the spire', 'balatro',
  'vampire survivors', 'brotato', 'binding of isaac', 'isaac', 'enter the gungeon', 'hollow knight',
  'silksong', 'celeste', 'cuphead', 'ori and the blind forest', 'ori and the will of the wisps',
  'undertale', 'deltarune', 'omori', 'hotline miami', 'katano zero', 'katana zero', 'risk of rain',
  'risk of rain 2', 'deep rock galactic', 'drg', 'payday 3', 'payday2', 'gtfo', 'darktide',
  'vermintide', 'vermintide 2', 'left 4 dead', 'killing floor', 'killing floor 2', 'insurgency',
  'insurgency sandstorm', 'squad', 'hell let loose', 'post scriptum', 'arma', 'arma 3', 'arma reforger',
  'scum', 'the cycle', 'hunt showdown', 'hunt', 'marauders', 'ready or not', 'zero hour',
  'six days in fallujah', 'ground branch', 'police simulator', 'gas station simulator',
  'pc building simulator', 'house flipper', 'house flipper 2', 'supermarket simulator',
  'powerwash simulator', 'farming simulator', 'fs22', 'fs25', 'construction simulator',
  'flight simulator', 'msfs', 'x-plane', 'dcs world', 'dcs', 'il-2 sturmovik', 'elite dangerous',
  'star citizen', 'space engineers', 'stationeers', 'satisfactory', 'shapez', 'mindustry', 'openttd',
  'simcity', 'anno 1800', 'anno', 'frostpunk', 'frostpunk 2', 'they are billions', 'against the storm',
  'ixion', 'timberborn', 'clanfolk', 'kingdoms and castles', 'banished', 'medieval dynasty',
  'sengoku dynasty', 'bellwright', 'manor lords', 'manorlords',
];
const MEDIA: readonly string[] = [
  'youtube', 'twitch', 'spotify', 'netflix', 'kinopoisk', 'rutube', 'vlc', 'potplayer', 'mpc-hc',
  'mpc-be', 'aimp', 'foobar2000',
];

const RUNS: readonly Run[] = [
  { prefix: 'game', category: 'leisure', type: 'game', matches: GAMES, except: { javaw: { category: 'other', type: 'runtime' } } },
  {
    prefix: 'dev',
    category: 'work',
    type: 'development',
    matches: DEVELOPMENT,
    except: { cheatengine: { id: 'game-cheatengine', category: 'leisure', type: 'game' } },
  },
  { prefix: 'art', category: 'work', type: 'creative', matches: CREATIVE },
  { prefix: 'web', category: 'study', type: 'browser', matches: BROWSERS, except: { mullvadbrowser: { id: 'web-mullvad' } } },
  { prefix: 'chat', category: 'communication', type: 'messenger', matches: MESSENGERS },
  { prefix: 'office', category: 'work', type: 'office', matches: OFFICE },
  // Numbered aliases come in as game_1 ... game_399.
  {
    prefix: 'game-alias',
    category: 'leisure',
    type: 'game',
    matches: Array.from({ length: 399 }, (_, i) => `game_${i + 1}`),
    idOf: (match) => `game-alias-${match.slice('game_'.length)}`,
  },
  { prefix: 'game-extra', category: 'leisure', type: 'game', matches: MORE_GAMES },
  {
    prefix: 'media',
    category: 'leisure',
    type: 'media',
    matches: MEDIA,
    except: { 'mpc-hc': { id: 'media-mpchc' }, 'mpc-be': { id: 'media-mpcbe' } },
  },
  {
    prefix: 'comm',
    category: 'communication',
    type: 'messenger',
    matches: ['telegram', 'ayugram', 'kotatogram', 'discord', 'whatsapp', 'viber', 'signal', 'slack', 'skype', 'teams', 'zoom'],
  },
  { prefix: 'comm', category: 'communication', type: 'email', matches: ['thunderbird', 'outlook'] },
  { prefix: 'comm', category: 'communication', type: 'social', matches: ['vkontakte'], except: { vkontakte: { id: 'comm-vk' } } },
  {
    prefix: 'dev',
    category: 'work',
    type: 'ide',
    matches: ['code', 'cursor', 'windsurf', 'trae', 'zed', 'cline', 'devenv', 'pycharm', 'webstorm', 'idea', 'clion', 'rider', 'goland'],
    except: { code: { id: 'dev-vscode' }, devenv: { id: 'dev-visualstudio' } },
  },
  {
    prefix: 'dev',
    category: 'work',
    type: 'editor',
    matches: ['sublime_text', 'notepad++'],
    except: { sublime_text: { id: 'dev-sublime' }, 'notepad++': { id: 'dev-notepadplusplus' } },
  },
  {
    prefix: 'dev',
    category: 'work',
    type: 'terminal',
    matches: ['windowsterminal', 'wt', 'powershell', 'pwsh', 'cmd'],
    except: { windowsterminal: { id: 'dev-terminal' } },
  },
  { prefix: 'dev', category: 'work', type: 'devops', matches: ['docker'] },
  { prefix: 'dev', category: 'work', type: 'devtool', matches: ['postman'] },
  { prefix: 'dev', category: 'work', type: 'database', matches: ['dbeaver'] },
  { prefix: 'dev', category: 'work', type: 'design', matches: ['figma', 'photoshop', 'illustrator'] },
  { prefix: 'dev', category: 'work', type: '3d', matches: ['blender'] },
  { prefix: 'dev', category: 'work', type: 'engine', matches: ['unity', 'unreal', 'godot'] },
  { prefix: 'prod', category: 'work', type: 'productivity', matches: ['notion', 'obsidian'] },
  {
    prefix: 'prod',
    category: 'work',
    type: 'office',
    matches: ['excel', 'winword', 'powerpnt'],
    except: { winword: { id: 'prod-word' }, powerpnt: { id: 'prod-powerpoint' } },
  },
];

/** The rule table, in order: the first matching row wins. */
export const CATEGORY_RULES: readonly CategoryRule[] = RUNS.flatMap((run) =>
  run.matches.map((match) => ({
    id: run.idOf ? run.idOf(match) : `${run.prefix}-${match}`,
    match,
    category: run.category,
    type: run.type,
    ...run.except?.[match],
  })),
);

/** Rule matches too short or too common to be trusted inside a window title. */
export const AMBIGUOUS_APP_NAMES: ReadonlySet<string> = new Set([
  'code', 'wt', 'go', 'git', 'fork', 'lens', 'atom', 'vim', 'node', 'npm', 'bun', 'make', 'java', 'xd',
  'obs', 'live', 'logic', 'bridge', 'resolve', 'animate', 'canva', 'edge', 'arc', 'line', 'vk', 'calc',
  'writer', 'impress', 'element', 'matrix', 'cod', 'rust', 'ark', 'pes', 'poe', 'eso', 'anno', 'grid',
  'raft', 'hunt', 'control', 'inside', 'origin', 'grounded', 'squad', 'bully', 're2', 're3', 're4',
  're7', 're8', 'upc', 'dcs', 'bdo', 'hots', 'smite', 'c&c', 'javaw', 'trae', 'cline', 'zed', 'c4d',
  'fl64', 'sai2', 'gimp', 'maya', 'itch',
]);

/** Process names (whole, lower-case, without ".exe") for which the title decides. */
export const BROWSER_NAMES: ReadonlySet<string> = new Set([
  'chrome', 'msedge', 'edge', 'firefox', 'opera', 'operagx', 'opera_gx', 'vivaldi', 'arc', 'safari',
  'torbrowser', 'brave', 'yandex', 'browser', 'waterfox', 'palemoon', 'librewolf', 'floorp', 'chromium',
  'mullvadbrowser',
]);

export const PROCESS_COMMUNICATION_KEYS: readonly string[] = [
  'telegram', 'tg', 'ayugram', 'kotatogram', 'unigram', 'discord', 'whatsapp', 'viber', 'slack',
  'skype', 'zoom', 'teams', 'thunderbird', 'outlook', 'mailspring', 'signal', 'element', 'matrix',
  'mattermost', 'vk', 'vkontakte', 'wechat', 'line', 'spark', 'mail',
];

export const PROCESS_LEISURE_KEYS: readonly string[] = [
  'steam', 'steamwebhelper', 'epicgames', 'epicgameslauncher', 'battle.net', 'battlenet', 'riotclient',
  'riotclientservices', 'eadesktop', 'origin', 'ea', 'ubisoftconnect', 'galaxyclient', 'gog', 'vkplay',
  'cheatengine', 'cs2', 'csgo', 'dota', 'minecraft', 'roblox', 'valorant', 'genshin', 'honkai',
  'starrail', 'zenless', 'gta', 'cyberpunk', 'tarkov', 'witcher', 'fortnite', 'pubg', 'worldoftanks',
  'wot', 'warthunder', 'apex', 'overwatch', 'rust', 'dayz', 'palworld', 'helldivers', 'eldenring',
  'spotify', 'vlc', 'mpc-hc', 'mpc-be', 'potplayer', 'foobar2000', 'aimp', 'winamp', 'yandexmusic',
  'deezer', 'tidal', 'kmplayer', 'gomp', 'musicbee',
];

export const PROCESS_WORK_KEYS: readonly string[] = [
  'code', 'devenv', 'visualstudio', 'cursor', 'windsurf', 'trae', 'cline', 'zed', 'idea', 'pycharm',
  'webstorm', 'clion', 'goland', 'rider', 'phpstorm', 'rubymine', 'datagrip', 'androidstudio',
  'sublime', 'notepad++', 'kate', 'terminal', 'powershell', 'pwsh', 'cmd', 'wt', 'alacritty', 'wezterm',
  'kitty', 'warp', 'docker', 'postman', 'insomnia', 'dbeaver', 'navicat', 'pgadmin', 'tableplus',
  'figma', 'photoshop', 'illustrator', 'premiere', 'afterfx', 'lightroom', 'blender', 'unity', 'unreal',
  'godot', 'excel', 'winword', 'powerpnt', 'notion', 'obsidian', 'logseq', 'sourcetree', 'gitkraken',
  'wireshark',
];

export const TITLE_COMMUNICATION_KEYS: readonly string[] = [
  'telegram', 'телеграм', 'телега', 'discord', 'дискорд', 'whatsapp', 'ватсап', 'вацап', 'viber',
  'вайбер', 'slack', 'skype', 'скайп', 'zoom', 'зум', 'teams', 'тимс', 'vk.com', 'vk messenger',
  'вконтакте', 'mail.ru', 'почта', 'gmail', 'outlook', 'яндекс почта', 'google meet', 'telemost',
  'reddit', 'реддит', 'twitter', 'x.com', 'твиттер',
];

export const TITLE_LEISURE_KEYS: readonly string[] = [
  'youtube', 'ютуб', 'twitch', 'твич', 'kick.com', 'netflix', 'нетфликс', 'кинопоиск', 'kinopoisk',
  'spotify', 'спотифай', 'vk video', 'вк видео', 'rutube', 'рутуб', 'аниме', 'anime', 'jut.su',
  'animego', 'shikimori', 'film', 'фильм', 'сериал', 'кино', 'lordfilm', 'rezka', 'ivi', 'okko',
  'premier', 'kion', 'soundcloud', 'яндекс музыка', 'music.yandex', 'poki', 'яндекс игры',
  'yandex games', 'chess.com', 'lichess', 'krunker', 'agar.io', 'slither.io', 'roblox', 'minecraft',
];

export const TITLE_WORK_KEYS: readonly string[] = [
  'github', 'gitlab', 'bitbucket', 'stackoverflow', 'stack exchange', 'habr', 'figma', 'canva',
  'notion', 'jira', 'confluence', 'trello', 'chatgpt', 'claude', 'deepseek', 'gemini', 'perplexity',
  'copilot', 'openai', 'localhost', '127.0.0.1', 'vercel', 'supabase', 'firebase', 'google docs',
  'google sheets', 'google slides', 'miro', 'linear', 'asana', 'clickup', 'codepen', 'replit',
  'leetcode', 'kaggle', 'huggingface', 'aws', 'azure',
];
