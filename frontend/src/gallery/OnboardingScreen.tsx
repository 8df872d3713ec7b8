// The prototype panel's first-run guide: three slides about the line, what is counted and
// the assistant.
import { Check, Minus } from 'lucide-preact';
import type { ComponentChildren } from 'preact';
import { useState } from 'preact/hooks';
import { GalleryButton } from './pieces';

export interface OnboardingScreenProps {
  onComplete?: () => void;
  onConnectAI?: () => void;
}

const SLIDES = 3;

function Point({ mark, children }: { mark: 'yes' | 'no'; children: ComponentChildren }) {
  return (
    <div
      style={{
        display: 'flex',
        alignItems: 'flex-start',
        gap: 'var(--space-8)',
        fontSize: 'var(--font-13)',
        lineHeight: 1.4,
        textAlign: 'left',
      }}
    >
      <span style={{ flexShrink: 0, marginTop: '2px' }}>
        {mark === 'yes' ? <Check size={14} /> : <Minus size={14} />}
      </span>
      <span>{children}</span>
    </div>
  );
}

export function OnboardingScreen({ onComplete, onConnectAI }: OnboardingScreenProps) {
  const [slide, setSlide] = useState(1);

  return (
    <div
      data-testid="onboarding"
      data-slide={slide}
      style={{
        position: 'absolute',
        inset: 0,
        zIndex: 60,
        background: '#000000',
        display: 'flex',
        flexDirection: 'column',
        padding: 'var(--space-24)',
        gap: 'var(--space-16)',
      }}
    >
      <div
        style={{
          flex: 1,
          display: 'flex',
          flexDirection: 'column',
          alignItems: 'center',
          justifyContent: 'center',
          textAlign: 'center',
          gap: 'var(--space-16)',
        }}
      >
        {slide === 1 && (
          <>
            <div
              style={{
                position: 'relative',
                width: '140px',
                height: '160px',
                border: '1px solid var(--fg-15)',
                borderRadius: 'var(--radius-10)',
              }}
            >
              <div
                style={{
                  position: 'absolute',
                  right: 0,
                  top: '40px',
                  width: '4px',
                  height: '80px',
                  borderRadius: '2px',
                  background: 'var(--fg)',
                  boxShadow: '0 0 12px rgba(255,255,255,0.6)',
                }}
              />
            </div>
            <div style={{ fontSize: 'var(--font-22)', fontWeight: 600 }}>Это твоя линия</div>
            <div className="gl-muted" style={{ fontSize: 'var(--font-13)', lineHeight: 1.4 }}>
              Тонкая невидимая полоса у края монитора. Наведи мышь на правый край экрана, чтобы
              открыть панель.
            </div>
          </>
        )}
        {slide === 2 && (
          <>
            <div style={{ fontSize: 'var(--font-22)', fontWeight: 600 }}>Что я считаю</div>
            <div style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-10)' }}>
              <Point mark="yes">Название активного приложения и время работы</Point>
              <Point mark="no">
                <b>Не считаю:</b>
                {' что ты пишешь, открытые документы и окна'}
              </Point>
              <Point mark="no">
                {'Все данные хранятся '}
                <b>исключительно на твоем ПК</b>
                {' в локальной SQLite'}
              </Point>
            </div>
          </>
        )}
        {slide === 3 && (
          <>
            <div style={{ fontSize: 'var(--font-22)', fontWeight: 600 }}>ИИ-помощник</div>
            <div className="gl-muted" style={{ fontSize: 'var(--font-13)', lineHeight: 1.4 }}>
              Умные советы, авто-категоризация и чат по сводке дня. Подключается по желанию (OpenAI,
              OpenRouter, Groq или бесплатно локально через Ollama).
            </div>
          </>
        )}
      </div>

      <div style={{ display: 'flex', justifyContent: 'center', gap: 'var(--space-6)' }}>
        {Array.from({ length: SLIDES }, (_, i) => (
          <span
            key={i}
            data-testid="onboarding-dot"
            style={{
              width: '6px',
              height: '6px',
              borderRadius: '50%',
              background: i + 1 === slide ? 'var(--fg)' : 'var(--fg-25)',
            }}
          />
        ))}
      </div>

      {slide < SLIDES ? (
        <GalleryButton
          variant="primary"
          style={{ width: '100%' }}
          onClick={() => setSlide((s) => s + 1)}
        >
          Дальше
        </GalleryButton>
      ) : (
        <div style={{ display: 'flex', flexDirection: 'column', gap: 'var(--space-8)' }}>
          <GalleryButton
            variant="primary"
            style={{ width: '100%' }}
            onClick={() => {
              onConnectAI?.();
              onComplete?.();
            }}
          >
            Подключить ИИ
          </GalleryButton>
          <GalleryButton style={{ width: '100%' }} onClick={() => onComplete?.()}>
            Пропустить
          </GalleryButton>
        </div>
      )}
    </div>
  );
}
