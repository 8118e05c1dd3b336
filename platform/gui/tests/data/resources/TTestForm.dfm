object Form1: TTestForm
  Count = 3
  Caption = 'Test form'
  Font.Name = 'Tahoma'
  Font.Style = [fsBold]
  Items = <
    item
      Caption = 'First'
      Width = 120
    end
    item
      Caption = 'Second'
    end>
  Lines.Strings = (
    'one'
    'two')
  OnClick = ButtonClick
  Data = {
    0001FF7F}
  object Panel1: TTestPanel
    Shape = tsSquare
    Styles = [fsBold, fsUnderline]
    Color = clRed
    Buddy = Timer1
    OnQuery = QueryPositive
    object Button1: TTestPanel
      Letter = 'x'
      WideCaption = 'Größe €'
      OnClick = ButtonClick
    end
  end
  object Timer1: TTestComponent
    Ratio = 2.25
    Left = 200
    Top = 40
    Extra = (
      1
      -2
      300)
  end
end
