inherited Form2: TTestChildForm
  Caption = 'Child'
  inherited Panel1: TTestPanel
    Count = 7
  end
  object Extra1: TTestComponent
    OnClick = ChildClick
  end
end
