// The row of seven round tab buttons under the drag strip, with their badges.
import { Bell, CloudSun, FolderDown, Music, Settings, Timer } from 'lucide-preact';
import type { ComponentType, JSX } from 'preact';
import { memo } from 'preact/compat';
import { TAB_ORDER, highlightedTab } from '../lib/tabs';
import { useNotificationStore } from '../stores/useNotificationStore';
import type { TabId } from '../types';
import { clamp, roundHalfUp } from './viewSupport';

export interface TabBarProps {
  activeTab: TabId;
  onTabChange: (tab: TabId) => void;
  hasActiveTimer?: boolean;
  isPlayingMusic?: boolean;
  scale?: number;
}

interface IconProps {
  size?: number | string;
  strokeWidth?: number | string;
  color?: string;
}

/** Four circles in a two-by-two grid, drawn like the other icons of the bar. */
function FourCircles({ size = 24, strokeWidth = 2, color = 'currentColor' }: IconProps) {
  return (
    <svg
      width={size}
      height={size}
      viewBox="0 0 24 24"
      fill="none"
      stroke={color}
      stroke-width={strokeWidth}
      stroke-linecap="round"
      stroke-linejoin="round"
      aria-hidden="true"
    >
      <circle cx="7" cy="7" r="3.5" />
      <circle cx="17" cy="7" r="3.5" />
      <circle cx="7" cy="17" r="3.5" />
      <circle cx="17" cy="17" r="3.5" />
    </svg>
  );
}

const TABS: Array<{ id: TabId; title: string; Icon: ComponentType<IconProps> }> = [
  { id: 'home', title: 'Главная', Icon: FourCircles },
  { id: 'shelf', title: 'Загрузки', Icon: FolderDown },
  { id: 'player', title: 'Плеер', Icon: Music },
  { id: 'reminders', title: 'Таймер', Icon: Timer },
  { id: 'notifications', title: 'Уведомления', Icon: Bell },
  { id: 'weather', title: 'Погода', Icon: CloudSun },
  { id: 'ai', title: 'Настройки', Icon: Settings },
];

// Drawn again only when its own props or the notification store change, not on every render
// of the shell around it.
export const TabBar = memo(function TabBar({
  activeTab,
  onTabChange,
  hasActiveTimer = false,
  isPlayingMusic = false,
  scale = 100,
}: TabBarProps) {
  const notifications = useNotificationStore((s) => s.notifications);
  const dnd = useNotificationStore((s) => s.dnd);
  const unread = dnd ? 0 : notifications.filter((n) => !n.read).length;

  const side = clamp(roundHalfUp((scale / 100) * 26), 20, 32);
  const iconSize = clamp(roundHalfUp((scale / 100) * 13), 10.5, 16);
  const lit = highlightedTab(activeTab);

  return (
    <div className="tab-bar">
      {TAB_ORDER.map((id) => {
        const tab = TABS.find((t) => t.id === id)!;
        const highlighted = lit === id;
        let badge: JSX.Element | null = null;
        if (!highlighted) {
          if (id === 'player' && isPlayingMusic) badge = <Dot color="#FA114F" />;
          else if (id === 'reminders' && hasActiveTimer) badge = <Dot color="#A1FF00" />;
          else if (id === 'notifications' && unread > 0)
            badge = <Count text={unread > 9 ? '9+' : String(unread)} />;
        }
        return (
          <button
            key={id}
            type="button"
            title={tab.title}
            data-tab={id}
            aria-pressed={highlighted}
            onClick={(e) => {
              e.stopPropagation();
              onTabChange(id);
            }}
            className="shell-round-button tab-button"
            style={{
              width: `${side}px`,
              height: `${side}px`,
              background: highlighted ? 'rgba(255, 255, 255, 0.22)' : 'transparent',
              color: highlighted ? '#FFFFFF' : 'rgba(255, 255, 255, 0.45)',
            }}
          >
            <tab.Icon size={iconSize} strokeWidth={2} />
            {badge}
          </button>
        );
      })}
    </div>
  );
});

function Dot({ color }: { color: string }) {
  return <span data-testid="tab-dot" className="tab-badge tab-dot" style={{ background: color }} />;
}

function Count({ text }: { text: string }) {
  return (
    <span data-testid="tab-count" className="tab-badge tab-count">
      {text}
    </span>
  );
}
